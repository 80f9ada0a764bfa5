#pragma once
// The catalog as the store's loads by address meet it: read on first use (a bad catalog, or a
// content that did not mount, fails every addressed load with its message), the faults set on
// purpose by address or label (tests and scenarios), and the refusal of an unknown address or
// label in the words its failed handle carries.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/content_catalog.h"

namespace engine {

class ContentFiles;

class CatalogLookup {
 public:
  explicit CatalogLookup(const ContentFiles& files) : files_(files) {}

  const ContentCatalog& catalog();

  // The address's entry, or nullptr with `refusal` set: failed on purpose, a bad catalog, no
  // such address.
  const CatalogEntry* entry(const std::string& address, std::string& refusal);
  // The label's addresses in the catalog's order, or nullptr with `refusal` set.
  const std::vector<std::string>* label(const std::string& label, std::string& refusal);

  void failAddress(const std::string& address, std::string message);
  void delayAddress(const std::string& address, int frames);
  void instantAddress(const std::string& address) { instant_.insert(address); }
  // Hand-offs a load of that address or label waits beyond the first.
  int delayOf(const std::string& key) const;
  bool isInstant(const std::string& key) const { return instant_.count(key) > 0; }

 private:
  // Failed on purpose, or a bad catalog: true with the refusal's words.
  bool refused(const std::string& key, std::string& refusal) const;

  const ContentFiles& files_;
  std::optional<ContentCatalog> catalog_;
  std::string catalogError_;
  std::map<std::string, std::string> failures_;
  std::map<std::string, int> delays_;
  std::set<std::string> instant_;
};

}  // namespace engine
