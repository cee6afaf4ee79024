#include "platform/render/IconSprites.h"

#include "platform/core/Resources.h"
#include "platform/ui/Sprite.h"

namespace engine {

const std::vector<IconSprites::Entry>& IconSprites::Table() {
  static const std::vector<Entry> table = {
      {"icons/milk", "\xF0\x9F\x8D\xBC"},              // baby bottle
      {"icons/cookie", "\xF0\x9F\x8D\xAA"},            // cookie
      {"icons/money", "\xF0\x9F\x92\xB5"},             // banknote
      {"icons/gear", "\xE2\x9A\x99\xEF\xB8\x8F"},      // gear
      {"icons/sound-on", "\xF0\x9F\x94\x8A"},          // speaker, loud
      {"icons/sound-off", "\xF0\x9F\x94\x87"},         // speaker, muted
      {"icons/vibration-on", "\xF0\x9F\x93\xB3"},      // vibration mode
      {"icons/vibration-off", "\xF0\x9F\x93\xB4"},     // phone off
      {"icons/hand", "\xF0\x9F\x91\x86"},              // pointing up
      {"icons/happy", "\xF0\x9F\x98\x8A"},             // smiling face
      {"icons/angry", "\xF0\x9F\x98\xA0"},             // angry face
      {"icons/arrow-up", "\xE2\xAC\x86\xEF\xB8\x8F"},  // up arrow
      {"icons/baby", "\xF0\x9F\x91\xB6"},              // baby
      {"icons/restart", "\xF0\x9F\x94\x84"},           // arrows turning
      {"icons/lock", "\xF0\x9F\x94\x92"},              // lock
      {"icons/star", "\xE2\xAD\x90"},                  // star
      {"icons/heart", "\xE2\x9D\xA4\xEF\xB8\x8F"},     // heart
  };
  return table;
}

void IconSprites::Register(Resources& resources) {
  for (const Entry& e : Table()) resources.Add<Sprite>(e.path, Sprite::MakeGlyph(e.path, e.emoji));
}

}  // namespace engine
