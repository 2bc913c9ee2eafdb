#pragma once

#include "platform/clipboard.h"

namespace veyra {

// The system clipboard's text.
class QtClipboard : public Clipboard {
public:
    QString text() const override;
    void setText(const QString& text) override;
};

}  // namespace veyra
