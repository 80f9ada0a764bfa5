#pragma once
// The content's catalog (catalog.json at the content's top): every address with its file and
// kind, folders whose files each get an address, and labels naming ordered lists of addresses.
//
//   { "addresses": { "ZAP/Scenes/LevelScene": { "file": "scenes/LevelScene_ZAP.json", "kind": "scene" } },
//     "folders":   [ { "prefix": "Assets/Audios/", "folder": "audio", "kind": "audio" } ],
//     "labels":    { "levelSpr": [ "Assets/Texture/ZAP/LeveImages/level_1.png", ... ] } }
//
// A folder gives each plain file in it the address prefix + file name ("Assets/Audios/bgm.wav").
// Kinds: scene, texture, sprite, audio, font, json. Every file and every label's address is
// checked when the catalog is read; a bad one is refused naming the file and the field.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ContentFiles;

struct ContentCatalogError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CatalogEntry {
  std::string address;
  std::string file;  // content path
  std::string kind;
};

class ContentCatalog {
 public:
  static constexpr const char* kFile = "catalog.json";
  static const std::vector<std::string>& kinds();

  // An empty catalog when the content has no catalog file; throws ContentCatalogError otherwise.
  static ContentCatalog read(const ContentFiles& files);
  static ContentCatalog parse(const std::string& text, const ContentFiles& files, const std::string& nameForErrors);

  const CatalogEntry* find(std::string_view address) const;
  // The label's addresses in their stable order; nullptr for an unknown label.
  const std::vector<std::string>* label(std::string_view name) const;
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, CatalogEntry, std::less<>> entries_;
  std::map<std::string, std::vector<std::string>, std::less<>> labels_;
};

}  // namespace engine
