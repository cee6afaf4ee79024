#include "content/NurseryScene.h"

#include "content/BackgroundMusic.h"
#include "content/EconomyBuilder.h"
#include "content/FamiliesBuilder.h"
#include "content/FeedbackBuilder.h"
#include "content/HallBuilder.h"
#include "content/HudBuilder.h"
#include "content/NannyBuilder.h"
#include "content/NurseryBuilder.h"
#include "content/SoundTable.h"
#include "content/SuppliesBuilder.h"
#include "content/TutorialBuilder.h"
#include "content/UpgradeBuilder.h"
#include "content/WideFraming.h"
#include "families/Playground.h"
#include "nursery/BabySeat.h"
#include "platform/render/Camera.h"
#include "platform/render/DepthOfField.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/Vignette.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerManager.h"
#include "shell/CameraManager.h"
#include "shell/DataManager.h"
#include "shell/DelayManager.h"
#include "shell/GameManager.h"
#include "shell/LevelManager.h"
#include "shell/ScreenShotHandler.h"
#include "shell/SoundManager.h"
#include "supplies/CookieMachine.h"
#include "supplies/MilkMachine.h"

namespace content {

using namespace VrellTemplate;

int NurseryScene::Register(engine::World& w) {
  return w.AddScene(kName, &NurseryScene::Build);
}

void NurseryScene::SaveAllUnlocked(engine::Store& store) {
  for (const char* key : {"site-seats-b", "site-playground-a", "site-seats-c", "site-playground-b"})
    store.SetInt(key, 1);
  store.SetInt("playground-a", Playground::kMaxLevel);
  store.SetInt("playground-b", Playground::kMaxLevel);
  store.SetInt("stackAmountLevel", PlayerManager::kMaxUpgradeLevel);
  store.SetInt("stackCollectSpeedLevel", PlayerManager::kMaxUpgradeLevel);
}

void NurseryScene::Build(engine::World& w) {
  // Persistent managers, each on a root of its own so it alone survives reloads.
  w.CreateNode("DataManager").AddComponent<DataManager>();
  w.CreateNode("GameManager").AddComponent<GameManager>();
  w.CreateNode("SoundManager").AddComponent<SoundManager>().sounds = SoundTable::Build();
  w.CreateNode("DelayManager").AddComponent<DelayManager>();

  engine::Node& level = w.CreateNode("LevelManager");
  LevelManager& levelManager = level.AddComponent<LevelManager>();
  level.AddComponent<BackgroundMusic>();

  NurseryBuilder::RegisterTemplates(w);
  FeedbackBuilder::RegisterTemplates(w);
  const HallRefs hall = HallBuilder::Build(w);
  const FamiliesRefs families = FamiliesBuilder::Build(w);
  const SuppliesRefs supplies = SuppliesBuilder::Build(w);
  const NurseryRefs nursery = NurseryBuilder::Build(w, *w.FindNode("Hall"));
  // The outer seat pairs and the playgrounds wait behind building sites.
  SiteUnlocks unlocks;
  unlocks.seatsB = {nursery.seats[0], nursery.seats[1]};
  unlocks.seatsC = {nursery.seats[4], nursery.seats[5]};
  unlocks.playgroundA = w.FindNode("PlaygroundA");
  unlocks.playgroundB = w.FindNode("PlaygroundB");
  engine::Node& hallNode = *w.FindNode("Hall");
  const EconomyRefs economy = EconomyBuilder::Build(w, hallNode, unlocks);
  FamiliesBuilder::AttachUpgradeSites(families, economy.upgradePlaygroundA,
                                      economy.upgradePlaygroundB);
  UpgradeBuilder::Board(w, &hallNode);
  PlayerManager& player = NannyBuilder::Build(w);
  // The sign over her stack keeps off the seats' bubbles and the machines' bars.
  std::vector<engine::Handle<engine::RectTransform>> labels;
  for (engine::Node* seat : nursery.seats)
    if (const BabySeat* s = seat ? seat->GetComponent<BabySeat>() : nullptr)
      labels.push_back(s->babyUI);
  for (engine::Component* m : {static_cast<engine::Component*>(supplies.milkMachine),
                               static_cast<engine::Component*>(supplies.cookieMachine)})
    if (engine::Node* bar = m ? m->GetNode().FindChild("ProgressCanvas") : nullptr)
      labels.push_back(bar->GetComponent<engine::RectTransform>());
  FeedbackBuilder::FullSign(w, player.GetNode(), std::move(labels));
  player.motherMainSpawnPoint = hall.motherMainSpawnPoint;
  player.motherSpawnPoint = hall.motherSpawnPoint;
  player.checkOutPoint = hall.checkOutPoint;
  player.cafeteria = families.cafeteria;
  player.cafeteriaPoint = families.cafeteriaPoint;
  player.paymentPoint = economy.paymentPoint;
  player.worldCanvas = hall.worldCanvas;

  engine::Node& cam = w.CreateNode("MainCamera");
  // The camera first: the manager takes it at its creation.
  cam.AddComponent<engine::Camera>(50.0f);
  auto& follow = cam.AddComponent<CameraManager>();
  follow.target = player.GetNode().GetHandle();
  cam.SetPosition(follow.Goal(player.GetNode().Position()));
  cam.SetEulerAngles({45, 0, 0});
  cam.AddComponent<WideFraming>();
  // Soft corners. The depth of field is focused on the character (the camera's
  // distance to her) but left off: on a software rasterizer its pass costs
  // more than the rest of the frame. Switch it on to see the far end soften.
  engine::PostProcessProfile& look = *cam.AddComponent<engine::PostProcessVolume>().Profile();
  look.Add<engine::Vignette>().SetIntensity(0.22f);
  engine::DepthOfField& focus = look.Add<engine::DepthOfField>();
  focus.SetFocusDistance(glm::length(engine::Vec3(0, follow.height, -follow.distance)));
  focus.SetActive(false);
  // The developer's screenshot key, at the size of a tall phone's screen.
  auto& shots = cam.AddComponent<ScreenShotHandler>();
  shots.cam = cam.GetComponent<engine::Camera>();
  shots.device = DeviceInfo::iPhone_5_5;

  engine::Node& sun = w.CreateNode("Sun");
  sun.SetEulerAngles({55, -35, 0});
  sun.AddComponent<engine::Light>(engine::Light::kWarmColor, 1.0f);

  UIManager& ui = HudBuilder::Build(w);
  TutorialBuilder::Build(w, ui, levelManager);
  // The upgrade panel and the settings pop-out draw over the tutorial's
  // hints: a panel the player opened is read whole, and the gear stays on top.
  for (engine::Node* n : {&ui.characterUpgradePanel->GetNode(), w.FindNode("Settings")})
    if (n) n->SetSiblingIndex(static_cast<int>(ui.GetNode().ChildCount()));
}

}  // namespace content
