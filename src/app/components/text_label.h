#pragma once

#include <QLabel>

namespace veyra {

enum class LabelMarkup { plain, rich };

// The kit's label for words. Its text may come from outside the app (the panel, a subscription,
// the notices channel, the engine, the user), so by default it is shown exactly as given: never
// read as markup, and with no link to follow. A label whose own, fixed text needs markup asks
// for LabelMarkup::rich.
class TextLabel : public QLabel {
    Q_OBJECT
public:
    explicit TextLabel(const QString& text = {}, QWidget* parent = nullptr,
                       LabelMarkup markup = LabelMarkup::plain);
};

}  // namespace veyra
