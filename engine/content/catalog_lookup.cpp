#include "engine/content/catalog_lookup.h"

#include <algorithm>

#include "engine/content/content_files.h"

namespace engine {

const ContentCatalog& CatalogLookup::catalog() {
  if (!catalog_) {
    try {
      if (!files_.mountError().empty()) throw ContentCatalogError(files_.mountError());
      catalog_ = ContentCatalog::read(files_);
    } catch (const std::exception& e) {
      catalogError_ = e.what();
      catalog_ = ContentCatalog{};
    }
  }
  return *catalog_;
}

const CatalogEntry* CatalogLookup::entry(const std::string& address, std::string& refusal) {
  const CatalogEntry* found = catalog().find(address);
  if (refused(address, refusal)) return nullptr;
  if (!found) refusal = address + ": no such address in the catalog";
  return found;
}

const std::vector<std::string>* CatalogLookup::label(const std::string& label, std::string& refusal) {
  const std::vector<std::string>* addresses = catalog().label(label);
  if (refused(label, refusal)) return nullptr;
  if (!addresses) refusal = label + ": no such label in the catalog";
  return addresses;
}

bool CatalogLookup::refused(const std::string& key, std::string& refusal) const {
  auto it = failures_.find(key);
  if (it != failures_.end()) {
    refusal = key + ": " + it->second;
  } else if (!catalogError_.empty()) {
    refusal = key + ": " + catalogError_;
  } else {
    return false;
  }
  return true;
}

void CatalogLookup::failAddress(const std::string& address, std::string message) {
  failures_[address] = message.empty() ? "failed on purpose" : std::move(message);
}

void CatalogLookup::delayAddress(const std::string& address, int frames) { delays_[address] = std::max(0, frames); }

int CatalogLookup::delayOf(const std::string& key) const {
  auto it = delays_.find(key);
  return it == delays_.end() ? 0 : it->second;
}

}  // namespace engine
