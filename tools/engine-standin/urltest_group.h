#pragma once

#include "engine_settings.h"

#include <QList>
#include <QObject>
#include <QString>

namespace standin {

// An automatic-selection group: tries every member's server over TCP at once after start and
// settles on the first member, in list order, whose server accepted.
class UrlTestGroup : public QObject {
    Q_OBJECT

public:
    UrlTestGroup(const OutboundSettings& group, const EngineSettings& settings, QObject* parent);

    void start();
    const QString& tag() const { return m_tag; }
    const QStringList& members() const { return m_members; }
    // The chosen member; empty until every member has been tried, or when none answered.
    const QString& now() const { return m_now; }

private:
    enum class Result { Pending, Accepted, Failed };
    struct Member {
        QString tag;
        QString server;
        quint16 port = 0;
        bool dialsDirectly = false;
        Result result = Result::Pending;
    };

    void tryMember(int index);
    void record(int index, Result result);

    QString m_tag;
    QStringList m_members;
    QList<Member> m_tries;
    QString m_now;
};

}  // namespace standin
