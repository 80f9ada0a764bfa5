#include "game/core/market.h"

#include "engine/scene/engine.h"

namespace game {

namespace {
struct MarketSlot {
  const MarketSource* source = nullptr;
  std::weak_ptr<char> life;
};
}  // namespace

void setMarketSource(engine::Engine& engine, const MarketSource& source, std::weak_ptr<char> life) {
  MarketSlot& slot = engine.statics<MarketSlot>();
  slot.source = &source;
  slot.life = std::move(life);
}

const MarketSource* marketSource() {
  if (!engine::Engine::hasCurrent()) return nullptr;
  const MarketSlot& slot = engine::Engine::current().statics<MarketSlot>();
  return slot.life.expired() ? nullptr : slot.source;
}

}  // namespace game
