#include "game/platform/native_selfad.h"

#include <stdexcept>

#include "engine/net/web_downloads.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/platform/ad_manager.h"
#include "game/platform/bound_action.h"

namespace game {

namespace {

constexpr const char* kShortWebp = ".short.webp";

std::string stripShortWebp(std::string value) {
  std::string_view tail(kShortWebp);
  // Only a value that ends with the tail is changed, but then each occurrence in it goes:
  // "a.webp.short.webp" becomes "a.webp", while "a.short.webp.png" comes back as it was.
  if (value.size() < tail.size() || value.compare(value.size() - tail.size(), tail.size(), tail) != 0) return value;
  for (std::size_t at; (at = value.find(kShortWebp)) != std::string::npos;) value.erase(at, tail.size());
  return value;
}

// Gives one piece more than there are separators, so the result is never empty and callers may
// read parts[0] unchecked. "a,,b" gives "a", "" and "b"; an empty text gives one empty piece.
std::vector<std::string> splitKeepingEmpty(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find(sep, from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

// Tells a missing key, which throws, from an empty value, which is returned for the caller to
// judge. The reference points into entries, so the map must outlive it.
const std::string& valueOf(const std::map<std::string, std::string>& entries, const char* key,
                           const std::string& reply) {
  auto it = entries.find(key);
  if (it == entries.end())
    throw std::invalid_argument(std::string("native ad reply has no \"") + key + "\": " + reply);
  return it->second;
}

}  // namespace

void Native_Selfad::onEnable() {
  engine::Log& log = engine().log();
  engine::SceneObject& root = object().transform().root()->object();
  if (auto* canvas = root.getComponentInChildren<engine::ui::Canvas>(false)) {
    if (auto* rt = canvas->rectTransform()) {
      engine::Rect r = rt->rect();
      sw = r.width;
      sh = r.height;
    }
  }
  log.info(engine::formatFloat(sw) + ":" + engine::formatFloat(sh));
  log.info("Native_Selfad=OnEnable");

  auto& registry = engine().statics<NativeAdRegistry>().allAd;
  bool known = false;
  // A view can be enabled many times, so its object is looked up first and gets a single entry.
  for (const auto& entry : registry) known = known || entry.object == &object();
  if (!known) registry.push_back({&object(), this});

  hideFrame();
  if (ADManager* ad = ADManager::_instance()) {
    // Both branches run requestAd after the same short delay. The component's own timer covers a
    // missing manager, but requestAd throws if there is still none by then.
    ad->setTimeOut(BoundAction::operation(*this, "requestAd"), 0.01f);
  } else {
    invoke("requestAd", 0.01);
  }
}

void Native_Selfad::flushAd() { requestAd(); }

void Native_Selfad::requestAd() {
  engine::Log& log = engine().log();
  // The button background loads in its own routine and does not wait for the ad reply. It is
  // loaded again on each request.
  if (clickBtn) {
    engine::Ref<engine::ui::Image> image = clickBtn->getComponent<engine::ui::Image>();
    startRoutine(loadButtonBackground(image, btnbgname));
  }
  const engine::Input& screen = engine().input();
  log.info(std::to_string(screen.screenWidth) + "," + std::to_string(screen.screenHeight));
  adstr = tran(bg->object());
  if (clickBtn) {
    // Five fields: x, y, width and height from tran, then the background name. Without a button
    // btnstr keeps its earlier value, which is empty on a first request.
    btnstr = tran(*clickBtn) + ";" + btnbgname;
  } else {
    log.info("btnstr=null");
  }
  log.info(adstr);
  log.info(btnstr);
  ADManager* ad = ADManager::_instance();
  if (!ad) throw engine::NullReferenceError("Native_Selfad: no ad manager to ask for the ad");
  // The reply may arrive after this view is gone. The callback therefore holds a Ref instead of a
  // bare this, and drops the reply when the Ref yields null.
  engine::Ref<Native_Selfad> self = this;
  ad->showNativeImageId(
      [self](const std::optional<std::string>& reply) {
        if (Native_Selfad* view = self.get()) view->onReply(reply);
      },
      posid, adstr, btnstr, adIndex);
}

std::string Native_Selfad::tran(engine::SceneObject& target) const {
  auto* rt = target.getComponent<engine::ui::RectTransform>();
  if (!rt) throw std::invalid_argument("Native_Selfad: " + target.path() + " has no rectangle");
  auto corners = rt->worldCorners();
  engine::Rect r = rt->rect();
  const engine::Input& screen = engine().input();
  float width = static_cast<float>(screen.screenWidth), height = static_cast<float>(screen.screenHeight);
  float x = corners[1].x;
  // Corner 1 is the top left one and its y counts from the bottom, so it is flipped: on a screen
  // 1920 high, a corner at 1500 gives 420.
  float y = height - corners[1].y;
  // Scales canvas units to pixels: with a screen 1080 wide, a canvas 720 wide and a rectangle of
  // 360, the result is 540.
  float w = width / sw * r.width;
  float h = height / sh * r.height;
  return engine::formatFloat(x) + ";" + engine::formatFloat(y) + ";" + engine::formatFloat(w) + ";" +
         engine::formatFloat(h);
}

std::map<std::string, std::string> Native_Selfad::parseReply(const std::string& reply) {
  std::map<std::string, std::string> entries;
  for (const std::string& piece : splitKeepingEmpty(reply, ';')) {
    std::vector<std::string> parts = splitKeepingEmpty(piece, ',');
    // Skips pieces with an empty key, which lets a reply end in ';'.
    if (parts[0].empty()) continue;
    if (parts.size() < 2)
      throw std::invalid_argument("native ad reply: \"" + piece + "\" has no value: " + reply);
    // emplace does not overwrite, so a repeated key shows up as false and throws. Parts after the
    // second are ignored: "img,a,b" stores "a".
    if (!entries.emplace(parts[0], stripShortWebp(parts[1])).second)
      throw std::invalid_argument("native ad reply: \"" + parts[0] + "\" is given twice: " + reply);
  }
  return entries;
}

void Native_Selfad::onReply(const std::optional<std::string>& reply) {
  if (!reply || reply->empty()) return;
  bg->object().setActive(true);
  std::map<std::string, std::string> entries = parseReply(*reply);

  // A snapshot: hiding a frame may activate or deactivate views.
  std::vector<NativeAdRegistry::Entry> views = engine().statics<NativeAdRegistry>().allAd;
  for (const auto& entry : views) {
    Native_Selfad* other = entry.view.get();
    // Entries outlive their views, so a view that is gone is skipped, as is one without a frame.
    if (!other || other == this || !other->bg) continue;
    if (other->bg->object().activeSelf()) other->bg->object().setActive(false);
  }

  adtext->text = valueOf(entries, "clickBnText", *reply);
  engine::Log& log = engine().log();
  const std::string& logoAddress = valueOf(entries, "logo", *reply);
  if (!logoAddress.empty()) {
    log.info(logoAddress);
    startRoutine(loadPicture(logoAddress, logo));
  }
  // img and icon both fill bg, so only one is loaded. A non-empty img wins and returns before icon
  // is looked up, so icon may then be absent from the reply.
  const std::string& img = valueOf(entries, "img", *reply);
  if (!img.empty()) {
    log.info("img：" + img);
    startRoutine(loadPicture(img, bg));
    return;
  }
  const std::string& icon = valueOf(entries, "icon", *reply);
  if (!icon.empty()) {
    log.info("icon:" + icon);
    startRoutine(loadPicture(icon, bg));
  }
}

void Native_Selfad::onAdClick() {
  // The report comes before the hiding: without a manager this throws and the frame stays visible.
  if (ADManager* ad = ADManager::_instance()) ad->nativeImageBtnClicked();
  else throw engine::NullReferenceError("Native_Selfad: no ad manager to report the click to");
  hideFrame();
}

void Native_Selfad::hideFrame() { bg->object().setActive(false); }

engine::Routine Native_Selfad::loadButtonBackground(engine::Ref<engine::ui::Image> target, std::string name) {
  engine::WebDownload download =
      engine::WebDownloads::require(engine()).getContent(std::string(kAssetFolder) + "/" + name + ".png");
  co_await download;
  target->sprite = download.sprite();
}

engine::Routine Native_Selfad::loadPicture(std::string address, engine::Ref<engine::ui::Image> target) {
  engine::WebDownload download = engine::WebDownloads::require(engine()).get(std::move(address));
  co_await download;
  const std::shared_ptr<engine::Sprite>& sprite = download.sprite();
  engine().log().infof("{0} (Sprite)", sprite->name());
  target->sprite = sprite;
}

}  // namespace game
