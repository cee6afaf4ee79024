// Mother: the component on every mother character, spawned from the "mother"
// template. A seat mother brings a baby to a nursery seat: the seat moves her
// by tweens and tells her where to look, and her baby sits down through her.
// A playground mother walks her kid to a playground and back on her own. What
// tells the two apart is whether she still carries a baby: her trigger
// handler acts only for a mother without one.
//
// Every frame, while `target` is set and `isLookingAt` is true, she turns
// smoothly toward the target about the vertical axis; only a mother with a
// kid also walks along her facing (2 units per second).
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"

namespace engine {
class Animator;
}

class Baby;
class BabySeat;
class Kid;
class Playground;

class Mother : public engine::Component {
 public:
  // The baby she carries; empty (or its node destroyed) for a mother without one.
  engine::Handle<Baby> baby;
  // Her kid: empty for seat mothers, set by the playground for good.
  engine::Handle<Kid> kid;
  engine::Handle<BabySeat> babySeat;       // the seat that owns her; empty for playground mothers
  engine::Handle<engine::Node> babyPoint;  // where a carried baby rides, in her arms
  engine::Handle<engine::Node> kidPoint;   // where her kid stands beside her
  bool isLookingAt = false;                // enables the steering step
  bool isKidWithMother = false;            // the kid walks with her
  // What she steers toward; also the marker of her current leg for the trigger handler.
  engine::Handle<engine::Node> target;
  int32_t playgroundIndex = 0;  // her slot in her playground
  engine::Handle<Playground> playground;
  engine::Handle<engine::Node> emojiSlots;  // its children are the emoji slots over her head

  // Turning speed of the steering (share of the turn per second) and the
  // walking speed of a mother with a kid (units per second).
  static constexpr float kTurnRate = 5;
  static constexpr float kWalkSpeed = 2;
  static constexpr int kCheckoutBanknotes = 2;
  static constexpr float kEmojiSeconds = 3;

  bool HasBaby() const;
  bool HasKid() const;
  engine::Animator* Anim() const;

  static constexpr float kToEntranceSeconds = 7;    // the walk from the gate to the entrance
  static constexpr float kToPlaygroundSeconds = 3;  // on to the playground entrance
  static constexpr float kToCafeteriaSeconds = 2;   // on to the cafeteria door
  static constexpr float kWaveSeconds = 2;

  // Starts the baby's arc into her seat. Called by the seat at its release point.
  void ReleaseBaby();
  // Pays at the checkout: two banknotes and a happy emoji in every slot.
  void MakePayment();
  // Removes the payment's emojis (the first child of every slot) after 3 s.
  engine::Routine ClearEmojis();

  // --- the playground role ---
  // Walks her kid in: 7 s to the nursery entrance, then 3 s to near the
  // playground entrance, where she lets it go.
  void BringKidToPlayground();
  // Lets the kid go, looks after it, waves, and 2 s later walks out.
  engine::Routine ReleaseKid();
  // Fetches her kid: 7 s to the nursery entrance, then 2 s to the cafeteria door.
  void MoveToCafeteria();
  // At the cafeteria door: stands facing the checkout and calls the kid.
  void CallOutToKid();
  // The kid has come to her side: she takes it along to the checkout.
  void TakeKidBack();

  // --- shared by both payments (hers and her seat's) ---
  // One emoji, happy or angry, in every slot, each face drawn from the four.
  void ShowEmojis(bool happy);
  // Destroys the first child of every emoji slot.
  void RemoveEmojis();
  // Spawns `count` banknotes just above her and throws each to the payment area.
  void ThrowBanknotes(int count);

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Node& other) override;

 private:
  void Trigger(const char* name);
  void WalkToPlayground();
  engine::Handle<engine::Animator> anim;
};
