/*
 * Clipboard double that keeps the last text set and returns it unchanged.
 */
#pragma once

#include "platform/clipboard.h"

namespace veyra {

class MemoryClipboard : public Clipboard {
public:
    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }

private:
    QString m_text;
};

}  // namespace veyra
