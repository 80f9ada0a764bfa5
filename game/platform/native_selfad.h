#pragma once
// A native ad the game draws itself. The view tells the host where its picture frame and click
// button sit on the screen; the host answers with the ad as one string ("key,value;key,value"),
// and the view fills its label and two images from it, downloading the pictures. Of several
// views, the last one to receive a reply shows its ad and the others hide theirs.
//
// The view sits on a parent of its frame: it hides the frame (`bg`'s object), which would
// otherwise stop the view's own download routines.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "engine/time/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class Native_Selfad : public engine::Component {
 public:
  // The read-only folder of the ad's own pictures in the content, read through the content
  // store's files so that it works from the content archive as from the folder.
  static constexpr const char* kAssetFolder = "ad_assets";

  // ---- settings (scene) ----
  engine::Ref<engine::ui::Text> adtext;
  engine::Ref<engine::ui::Image> logo;
  engine::Ref<engine::ui::Image> bg;  // its object is the ad frame
  engine::Ref<engine::SceneObject> clickBtn;  // carries the image that gets the button background
  std::string posid = "0";
  int adIndex = 0;
  std::string btnbgname;

  template <typename V>
  void fields(V& v) {
    v("adtext", adtext);
    v("logo", logo);
    v("bg", bg);
    v("clickBtn", clickBtn);
    v("posid", posid);
    v("adIndex", adIndex);
    v("btnbgname", btnbgname);
  }

  void onEnable() override;
  // Requests the ad again at once.
  void flushAd();
  // For the click button: tells the host, then hides this view's frame.
  void onAdClick();
  // The request the activation schedules.
  void requestAd();
  // Left x; top y; width; height in screen pixels, y from the top of the screen.
  std::string tran(engine::SceneObject& object) const;
  // Fills the view from a native ad reply (none or empty: nothing happens).
  void onReply(const std::optional<std::string>& reply);

  // "key,value;..." as a map; throws std::invalid_argument at the first defect.
  static std::map<std::string, std::string> parseReply(const std::string& reply);

  float canvasWidth() const { return sw; }
  float canvasHeight() const { return sh; }
  const std::string& sentAd() const { return adstr; }
  const std::string& sentButton() const { return btnstr; }

 private:
  engine::Routine loadButtonBackground(engine::Ref<engine::ui::Image> target, std::string name);
  engine::Routine loadPicture(std::string address, engine::Ref<engine::ui::Image> target);
  void hideFrame();

  float sw = 0, sh = 0;
  std::string adstr, btnstr;
};

// Every view activated in the run, in the order first activated; never emptied.
struct NativeAdRegistry {
  struct Entry {
    engine::Ref<engine::SceneObject> object;
    engine::Ref<Native_Selfad> view;
  };
  std::vector<Entry> allAd;
};

}  // namespace game
