#pragma once
// A one-line text entry. The window frontend feeds it typed text while it has the
// focus (a tap on it gives the focus, a tap elsewhere or Enter ends the edit).
// Ending an edit calls the `onEndEdit` bindings, each getting the text as its string
// argument unless it names its own, then the listeners added from code.
//
// characterLimit counts characters (UTF-8 code points, so a Chinese name is not cut
// in the middle of a character); 0 means no limit. The shown text and the
// placeholder, when set, follow the field's text.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/OperationBinding.h"
#include "engine/ui/Text.h"

namespace lk {

class InputField final : public Component {
  LK_COMPONENT(InputField)
 public:
  bool interactable = true;
  int characterLimit = 0;
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  std::vector<OperationBinding> onEndEdit;

  InputField() = default;

  const std::string& text() const { return text_; }
  // Cut to the character limit; does not end the edit.
  void SetText(std::string text);
  // As if the player typed it and pressed Enter.
  void SetTextAndSubmit(std::string text);
  // Ends the edit: the bindings and listeners get the current text.
  void Submit();

  bool isFocused() const { return focused_; }
  void Focus();
  // Ends the edit when it had the focus.
  void Unfocus();
  // Typing, while focused: inserted at the end, within the limit.
  void InsertText(const std::string& utf8);
  void DeleteBackward();

  void AddEndEditListener(std::function<void(const std::string&)> fn) { listeners_.push_back(std::move(fn)); }

  static size_t CodePoints(const std::string& utf8);
  // The first `count` code points.
  static std::string TruncateCodePoints(const std::string& utf8, size_t count);

  static void Describe(Schema& s);
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();

  std::string text_;
  bool focused_ = false;
  std::vector<std::function<void(const std::string&)>> listeners_;
};

}  // namespace lk
