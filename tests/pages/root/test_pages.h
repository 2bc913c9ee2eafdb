#pragma once

#include "pages/root/router_pages.h"

#include <QLabel>
#include <QMap>
#include <QString>

#include <memory>

namespace veyra {

// Router pages that are plain labels named "splash", "login" and "main", counting how many of
// each were made, so a test can tell which page shows and whether it was rebuilt.
class TestPages {
public:
    RouterPages pages() {
        RouterPages result;
        result.splash = [this](QWidget* parent) { return make(QStringLiteral("splash"), parent); };
        result.signedOut = [this](QWidget* parent) {
            return make(QStringLiteral("login"), parent);
        };
        result.signedIn = [this](QWidget* parent) { return make(QStringLiteral("main"), parent); };
        return result;
    }

    int made(const QString& name) const { return m_made.value(name); }

private:
    QWidget* make(const QString& name, QWidget* parent) {
        ++m_made[name];
        auto* page = new QLabel(name, parent);
        page->setObjectName(name);
        return page;
    }

    QMap<QString, int> m_made;
};

}  // namespace veyra
