// DataManager: the persistent singleton that loads the three settings kept in
// the saved store (level, sound, vibration) once per application run, and
// writes them back whenever a setter changes them. Created before the game
// and sound managers, which read it in their own creation steps.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace VrellTemplate {

class DataManager : public engine::Component {
 public:
  static inline engine::Handle<DataManager> instance;

  int32_t level = 0;  // loaded at creation
  int32_t money = 0;  // in memory only; the scene may set it
  bool sound = false;
  bool vibration = false;

  // Reads "level", "sound" and "vibration"; a setting is on only when stored as 1.
  void GetDatas();
  void SetLevel(int32_t _level);  // writes "level" and saves
  void SetMoney(int32_t _money);  // memory only, then an explicit save
  void SetSound(bool isOn);       // writes "sound" and saves
  void SetVibration(bool isOn);   // writes "vibration" and saves

  // The level key, for the game manager's level-up.
  static const std::string& LevelKey() { return LEVEL_DATA; }

 protected:
  void OnCreate() override;

 private:
  static inline const std::string LEVEL_DATA = "level";
  static inline const std::string SOUND_DATA = "sound";
  static inline const std::string VIBRATION_DATA = "vibration";
};

}  // namespace VrellTemplate
