#include "components/text_label.h"

namespace veyra {

TextLabel::TextLabel(const QString& text, QWidget* parent, LabelMarkup markup) : QLabel(parent) {
    // Set before the text, so that markup in it is never parsed, not even once.
    setTextFormat(markup == LabelMarkup::rich ? Qt::RichText : Qt::PlainText);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setText(text);
}

}  // namespace veyra
