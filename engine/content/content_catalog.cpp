/*
 * Turns the JSON text of the content's catalog into an address map and a label map that answer
 * lookups by name. read() fetches the text through ContentFiles and hands it to parse(), which
 * checks the entries against the files present before storing them. The sections are handled in a
 * fixed order, addresses, folders, then labels, because a label may refer to an address made by
 * either of the first two. A bad entry stops the parse with a ContentCatalogError, so the caller
 * gets a whole catalog or none.
 */
#include "engine/content/content_catalog.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/content/content_files.h"

namespace engine {

using json = nlohmann::json;

const std::vector<std::string>& ContentCatalog::kinds() {
  static const std::vector<std::string> k = {"scene", "texture", "sprite", "audio", "font", "json"};
  return k;
}

ContentCatalog ContentCatalog::read(const ContentFiles& files) {
  if (!files.exists(kFile)) return {};
  std::string text;
  try {
    text = files.readText(kFile);
  } catch (const std::exception& e) {
    throw ContentCatalogError(e.what());
  }
  return parse(text, files, files.describe(kFile));
}

ContentCatalog ContentCatalog::parse(const std::string& text, const ContentFiles& files, const std::string& name) {
  auto fail = [&](const std::string& field, const std::string& reason) {
    throw ContentCatalogError(name + ": " + field + ": " + reason);
  };
  // With exceptions off, bad syntax comes back as a discarded value, tested on the next line; the
  // last argument lets the file hold comments.
  json j = json::parse(text, nullptr, false, true);
  if (j.is_discarded() || !j.is_object()) throw ContentCatalogError(name + ": not a JSON object");
  for (auto& [key, _] : j.items()) {
    if (key != "addresses" && key != "folders" && key != "labels" && key != "comment") fail(key, "unknown key");
  }
  ContentCatalog c;
  auto checkKind = [&](const std::string& field, const json& k) {
    if (!k.is_string() || std::find(kinds().begin(), kinds().end(), k.get<std::string>()) == kinds().end()) {
      fail(field, "kind must be one of scene, texture, sprite, audio, font, json");
    }
    return k.get<std::string>();
  };
  // Shared by both sections, so an address listed by hand and again through a folder rule is
  // refused as a duplicate. The path is normalized before the lookup and stored that way:
  // "audio/./bgm.wav" is kept as "audio/bgm.wav".
  auto add = [&](const std::string& field, CatalogEntry e) {
    std::string cp;
    try {
      cp = files.contentPath(e.file);
    } catch (const std::exception& ex) {
      fail(field, ex.what());
    }
    if (!files.exists(cp)) fail(field, "no file " + e.file);
    e.file = cp;
    if (e.address.empty()) fail(field, "an address cannot be empty");
    if (!c.entries_.emplace(e.address, e).second) fail(field, "address " + e.address + " given twice");
  };
  if (j.contains("addresses")) {
    const json& a = j["addresses"];
    if (!a.is_object()) fail("addresses", "expected an object of address: {file, kind}");
    for (auto& [address, entry] : a.items()) {
      std::string field = "addresses." + address;
      if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string() || !entry.contains("kind")) {
        fail(field, "expected {\"file\": ..., \"kind\": ...}");
      }
      add(field, {address, entry["file"].get<std::string>(), checkKind(field + ".kind", entry["kind"])});
    }
  }
  if (j.contains("folders")) {
    const json& f = j["folders"];
    if (!f.is_array()) fail("folders", "expected a list");
    for (std::size_t i = 0; i < f.size(); ++i) {
      std::string field = "folders[" + std::to_string(i) + "]";
      const json& rule = f[i];
      if (!rule.is_object() || !rule.contains("prefix") || !rule["prefix"].is_string() || !rule.contains("folder") ||
          !rule["folder"].is_string() || !rule.contains("kind")) {
        fail(field, "expected {\"prefix\": ..., \"folder\": ..., \"kind\": ...}");
      }
      std::string kind = checkKind(field + ".kind", rule["kind"]);
      std::string folder = rule["folder"].get<std::string>();
      // list() gives bare file names, so address and path are both rebuilt below: prefix
      // "Assets/Audios/", folder "audio" and file bgm.wav give address "Assets/Audios/bgm.wav" for
      // audio/bgm.wav. An empty or missing folder is an error, which catches a misspelt name.
      std::vector<std::string> names = files.list(folder);
      if (names.empty()) fail(field + ".folder", "no files in " + folder);
      for (const std::string& n : names) add(field, {rule["prefix"].get<std::string>() + n, folder + "/" + n, kind});
    }
  }
  if (j.contains("labels")) {
    const json& l = j["labels"];
    if (!l.is_object()) fail("labels", "expected an object of label: [address, ...]");
    for (auto& [label, list] : l.items()) {
      std::string field = "labels." + label;
      if (!list.is_array()) fail(field, "expected a list of addresses");
      // Kept in the order written, repeats included; a label with an empty list is valid.
      std::vector<std::string> addresses;
      for (const json& a : list) {
        if (!a.is_string()) fail(field, "expected a list of addresses");
        if (!c.entries_.count(a.get<std::string>())) fail(field, "unknown address " + a.get<std::string>());
        addresses.push_back(a.get<std::string>());
      }
      c.labels_[label] = std::move(addresses);
    }
  }
  return c;
}

// The pointer leads into the catalog's own map, so it is valid while this catalog lives.
const CatalogEntry* ContentCatalog::find(std::string_view address) const {
  auto it = entries_.find(address);
  return it == entries_.end() ? nullptr : &it->second;
}

const std::vector<std::string>* ContentCatalog::label(std::string_view name) const {
  auto it = labels_.find(name);
  return it == labels_.end() ? nullptr : &it->second;
}

}  // namespace engine
