/*
 * Fixes the integer of each role pose and gives the engine a table of their names. The enumeration
 * and the table are separate lists that have to be changed together; at present both hold the same
 * 28 poses, numbered 0 to 27.
 */
#pragma once
// Enumerations shared by the gameplay code. The role pose's integer value is what the role's
// animator reads from its "arg" parameter.
#include <cstdint>
#include <utility>

#include "engine/scene/fields.h"

namespace game {

// The numbers are written out because the animator depends on them: reordering the lines changes
// nothing, but renumbering a pose makes the animator read another one. The next free value is 28.
enum class AniArgumentEnum : std::int32_t {
  Idle = 0,
  Tiaoxin = 1,
  ZuoKaojianYouDoutui = 2,
  ZuoZhanli = 3,
  Wobble = 4,
  JieShou = 5,
  CesuoToukan = 6,
  KouJiao = 7,
  DanShouFuWoChen = 8,
  Cesuo = 9,
  ZuoZuoGoushou = 10,
  Zhenyinvshen = 11,
  Qidao = 12,
  Sikao = 13,
  Houkongfan = 14,
  CemianNaqiang = 15,
  Qiche = 16,
  Xuanzhuan = 17,
  Diao = 18,
  Zhandaogui = 19,
  Dadishu = 20,
  JinjiDuli = 21,
  Shuiluohan = 22,
  Juepigu = 23,
  Bangqiu = 24,
  Niaoji = 25,
  Dangqiuqian = 26,
  Bazhang = 27,
};

}  // namespace game

namespace engine {

// Nothing ties this table to the enumeration at compile time: a pose left out here still compiles
// but has no name in the table.
template <>
struct EnumNames<game::AniArgumentEnum> {
  using E = game::AniArgumentEnum;
  static constexpr std::pair<E, const char*> entries[] = {
      {E::Idle, "Idle"},
      {E::Tiaoxin, "Tiaoxin"},
      {E::ZuoKaojianYouDoutui, "ZuoKaojianYouDoutui"},
      {E::ZuoZhanli, "ZuoZhanli"},
      {E::Wobble, "Wobble"},
      {E::JieShou, "JieShou"},
      {E::CesuoToukan, "CesuoToukan"},
      {E::KouJiao, "KouJiao"},
      {E::DanShouFuWoChen, "DanShouFuWoChen"},
      {E::Cesuo, "Cesuo"},
      {E::ZuoZuoGoushou, "ZuoZuoGoushou"},
      {E::Zhenyinvshen, "Zhenyinvshen"},
      {E::Qidao, "Qidao"},
      {E::Sikao, "Sikao"},
      {E::Houkongfan, "Houkongfan"},
      {E::CemianNaqiang, "CemianNaqiang"},
      {E::Qiche, "Qiche"},
      {E::Xuanzhuan, "Xuanzhuan"},
      {E::Diao, "Diao"},
      {E::Zhandaogui, "Zhandaogui"},
      {E::Dadishu, "Dadishu"},
      {E::JinjiDuli, "JinjiDuli"},
      {E::Shuiluohan, "Shuiluohan"},
      {E::Juepigu, "Juepigu"},
      {E::Bangqiu, "Bangqiu"},
      {E::Niaoji, "Niaoji"},
      {E::Dangqiuqian, "Dangqiuqian"},
      {E::Bazhang, "Bazhang"},
  };
};

}  // namespace engine
