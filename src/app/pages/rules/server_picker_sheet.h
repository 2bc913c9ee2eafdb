#pragma once

#include "components/bottom_sheet.h"

#include <QList>
#include <QString>

#include <optional>

namespace veyra {

class AppContainer;
class TapArea;

// The node a per-application route is marked with; both empty means it follows the main
// connection.
struct ServerChoice {
    std::optional<qint64> serverId;
    std::optional<QString> serverName;

    bool operator==(const ServerChoice&) const = default;
};

// "选择节点": "跟随代理" and then the nodes of the node list. A tap closes the sheet with that
// choice (`chosen`); the close button or a dismissal closes it without one.
class ServerPickerSheet : public BottomSheet {
    Q_OBJECT
public:
    ServerPickerSheet(QWidget* anchor, AppContainer& container,
                      std::optional<qint64> currentServerId);

    // The rows in order ("跟随代理" first) once the list has loaded.
    const QList<TapArea*>& rows() const { return m_rows; }
    // "加载节点失败" while the list failed, else empty.
    QString errorText() const;

Q_SIGNALS:
    void chosen(const veyra::ServerChoice& choice);

private:
    void rebuild();
    void choose(const ServerChoice& choice);
    // tile is the tile's text, unless iconName names an icon to show instead.
    TapArea* addRow(QWidget* content, const QString& tile, const QString& iconName,
                    const QString& title, const QString& subtitle, bool current);

    AppContainer& m_container;
    std::optional<qint64> m_current;
    QWidget* m_body = nullptr;
    QList<TapArea*> m_rows;
    QString m_error;
};

}  // namespace veyra
