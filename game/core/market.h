#pragma once
// Which market the run plays in. The ad manager knows it (its area, domestic or overseas) and
// hands itself in as the run's market source; the language manager and the translated labels ask
// here, so that they need nothing of the platform folder.
#include <memory>

namespace engine {
class Engine;
}

namespace game {

class MarketSource {
 public:
  virtual bool isDomesticMarket() const = 0;

 protected:
  ~MarketSource() = default;
};

// The source of the given run from now on, for as long as `life` lasts (its owner's life token).
void setMarketSource(engine::Engine& engine, const MarketSource& source, std::weak_ptr<char> life);
// The current run's market source, or nullptr when there is none (or it is gone).
const MarketSource* marketSource();

}  // namespace game
