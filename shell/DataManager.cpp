/*
 * Mirrors the saved store in plain fields: creation fills them, and the setters for level, sound
 * and vibration change field and store together.
 */
#include "shell/DataManager.h"

#include "platform/core/Singleton.h"
#include "platform/core/World.h"

namespace VrellTemplate {

void DataManager::OnCreate() {
  // A later copy fails to register and leaves here, before reading anything.
  if (!engine::RegisterPersistentSingleton(instance, *this)) return;
  GetDatas();
}

void DataManager::GetDatas() {
  engine::Store& store = GetWorld().GetStore();
  // With nothing stored yet, the level becomes 1 and both switches compare 1 == 1, so they start
  // on.
  level = store.GetInt(LEVEL_DATA, 1, engine::ValueRange::AtLeast(1));
  sound = store.GetInt(SOUND_DATA, 1) == 1;
  vibration = store.GetInt(VIBRATION_DATA, 1) == 1;
}

void DataManager::SetLevel(int32_t _level) {
  level = _level;
  engine::Store& store = GetWorld().GetStore();
  store.SetInt(LEVEL_DATA, _level);
  store.Save();
}

void DataManager::SetMoney(int32_t _money) {
  money = _money;
  GetWorld().GetStore().Save();
}

void DataManager::SetSound(bool isOn) {
  engine::Store& store = GetWorld().GetStore();
  store.SetInt(SOUND_DATA, isOn ? 1 : 0);
  store.Save();
  sound = isOn;
}

void DataManager::SetVibration(bool isOn) {
  engine::Store& store = GetWorld().GetStore();
  store.SetInt(VIBRATION_DATA, isOn ? 1 : 0);
  store.Save();
  vibration = isOn;
}

}  // namespace VrellTemplate
