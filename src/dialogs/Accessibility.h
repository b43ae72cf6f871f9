#pragma once
// Screen readers and AT-SPI automation find controls by their accessible
// names. Windows call NameControls() once their controls exist: every
// control without a name takes its own text, or the text of the label that
// is its buddy, with the mnemonic '&' removed.

class QWidget;
class QString;

namespace a11y {

void NameControls(QWidget* root);
// The accessible name a control would get; empty when it has no text.
[[nodiscard]] QString TextOf(QWidget* control);
[[nodiscard]] QString WithoutMnemonic(const QString& text);

} // namespace a11y
