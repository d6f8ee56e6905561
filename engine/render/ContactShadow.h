#pragma once
// A soft dark disc on the floor under an object: what keeps a character or a prop from
// looking pasted onto the ground. The window's renderer draws it with the blended
// surfaces, just above the floor, darkest under the centre and fading to nothing at
// the rim; it writes no depth. Data only: nothing runs per frame and no rule sees it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace lk {

class GameObject;

class ContactShadow : public Component {
  LK_COMPONENT(ContactShadow)
 public:
  static constexpr bool kReusable = true;
  // The point on the floor under the object, in its own space (a prop whose model
  // stands half a unit below its origin puts -0.5 in y).
  Vec3 center{0.0f};
  // World units at a scale of 1; the object's larger horizontal scale widens it.
  float radius = 0.6f;
  // Alpha at the centre.
  float strength = 0.45f;
  // Shown only while this object is active in the hierarchy (a character's body, which
  // hides while the character is disguised or gone); empty: while anything opaque on
  // or under the shadow's own object is drawn.
  Ref<GameObject> caster;

  // The disc on the floor: centre in world space and radius.
  Vec3 WorldCenter() const;
  float WorldRadius() const;

  static void Describe(Schema& s);
};

}  // namespace lk
