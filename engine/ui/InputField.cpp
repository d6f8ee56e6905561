/*
 * Holds an entry's text and passes it on when an edit ends. Typed and assigned text both go
 * through SetText(), which applies the limit, while DeleteBackward() edits in place; either way
 * Refresh() updates the linked widgets. Losing the focus ends in Submit().
 */
#include "engine/ui/InputField.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/ui/UISystem.h"

namespace lk {

LK_REGISTER_COMPONENT(InputField)

size_t InputField::CodePoints(const std::string& s) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code
  // points: "é" is two bytes but counts once.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string InputField::TruncateCodePoints(const std::string& s, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Cuts where the first unwanted code point begins, so no sequence is split: "aéb" with a
      // count of 2 is cut at byte 3.
      if (seen == count) return s.substr(0, i);
      ++seen;
    }
  }
  return s;
}

void InputField::SetText(std::string t) {
  if (characterLimit > 0 && CodePoints(t) > static_cast<size_t>(characterLimit))
    t = TruncateCodePoints(t, static_cast<size_t>(characterLimit));
  text_ = std::move(t);
  Refresh();
}

void InputField::Refresh() {
  if (Text* shown = textComponent.get()) shown->text = text_;
  if (Text* hint = placeholder.get()) hint->gameObject().SetActive(text_.empty());
}

void InputField::Submit() {
  const std::string value = text_;
  InvokeBindings(onEndEdit, gameObject(), &value, "InputField");
  // The loop runs over a copy, so a listener may add another without upsetting it; the new one is
  // first called on the next submit.
  const auto listeners = listeners_;
  for (const auto& fn : listeners) fn(value);
}

void InputField::SetTextAndSubmit(std::string t) {
  SetText(std::move(t));
  Submit();
}

void InputField::Focus() {
  if (!interactable || !isActiveAndEnabled() || focused_) return;
  if (auto* ui = UISystem::Of(world())) ui->SetFocus(this);
  focused_ = true;
}

void InputField::Unfocus() {
  if (!focused_) return;
  // Cleared before Submit() runs, so a callback that calls Unfocus() again returns at once and
  // does not submit twice.
  focused_ = false;
  if (auto* ui = UISystem::Of(world()); ui && ui->focusedInputField() == this) ui->SetFocus(nullptr);
  Submit();
}

void InputField::InsertText(const std::string& utf8) {
  if (!focused_) return;
  SetText(text_ + utf8);
}

void InputField::DeleteBackward() {
  if (!focused_ || text_.empty()) return;
  // Steps back over continuation bytes to the lead byte, so a whole code point is erased.
  size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  text_.erase(i);
  Refresh();
}

void InputField::OnEnable() { Refresh(); }

void InputField::OnDisable() {
  if (focused_) Unfocus();
}

void InputField::Describe(Schema& s) {
  s.Setting("interactable", &InputField::interactable);
  s.Setting("characterLimit", &InputField::characterLimit);
  s.Setting("textComponent", &InputField::textComponent);
  s.Setting("placeholder", &InputField::placeholder);
  s.Setting("onEndEdit", &InputField::onEndEdit);
  s.Property(
      "text", [](const InputField& c) { return c.text_; },
      [](InputField& c, std::string t) { c.SetText(std::move(t)); });
  s.Operation("SetTextAndSubmit", [](InputField& f, const std::string& t) { f.SetTextAndSubmit(t); });
  s.Operation("Submit", &InputField::Submit);
}

}  // namespace lk
