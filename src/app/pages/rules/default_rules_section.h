#pragma once

#include "pages/rules/section_block.h"
#include "providers/app_enums.h"

#include <QList>

namespace veyra {

class AppContainer;

// One read-only row of the built-in rules.
struct RuleEntry {
    QString iconName;
    QString title;
    QString tag;
    QString description;
    QString target;
    bool targetIsProxy = false;
};

// The five built-in rules as the user is told them; the last follows the proxy mode.
QList<RuleEntry> builtInRules(ProxyMode mode);

// "内置规则": the built-in rules, rebuilt when the proxy mode changes.
class DefaultRulesSection : public SectionBlock {
    Q_OBJECT
public:
    explicit DefaultRulesSection(AppContainer& container, QWidget* parent = nullptr);

    // The target chip text of each row, in order.
    QStringList targets() const;

private:
    void rebuild();

    AppContainer& m_container;
    QList<QWidget*> m_rows;
    QStringList m_targets;
};

}  // namespace veyra
