#pragma once
// The listener of a rewarded video requested in its listener form: told the index it was
// given when the host answers.
namespace game {

class ADCallback {
 public:
  virtual ~ADCallback() = default;
  virtual void onVideoComplete(int i) = 0;
  virtual void onVideoFailed(int i) = 0;
  virtual void onVideoClose(int i) = 0;
  virtual void onVideoShow(int i) = 0;
};

}  // namespace game
