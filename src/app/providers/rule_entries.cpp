/*
 * Checks custom rule text before it is stored. isValidRuleEntry sends anything containing "/" to
 * isValidCidr and everything else to isValidDomainEntry. The range check splits at a single slash,
 * parses IPv6 through QHostAddress and IPv4 through its own dotted-quad parser, then bounds the
 * prefix by the address width. The domain check drops one leading dot, converts the name to its
 * ACE form, and requires every dot-separated label to pass isValidLabel.
 */
#include "providers/rule_entries.h"

#include <QHostAddress>
#include <QUrl>

namespace veyra {

namespace {

// 63 is the DNS limit for one label, and 253 is the limit for a whole name written as text.
constexpr qsizetype kMaxLabel = 63;
constexpr qsizetype kMaxHostName = 253;

bool isLabelCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_';
}

bool isValidLabel(QStringView label) {
    if (label.isEmpty() || label.size() > kMaxLabel) {
        return false;
    }
    // A hyphen may appear inside a label, but not at either end: "a-b" passes, while "-ab" and
    // "ab-" fail.
    if (label.front() == u'-' || label.back() == u'-') {
        return false;
    }
    for (QChar c : label) {
        if (!isLabelCharacter(c)) {
            return false;
        }
    }
    return true;
}

// Decimal digits only, no leading zero unless the number is 0.
bool isPlainNumber(QStringView text) {
    if (text.isEmpty() || (text.size() > 1 && text.front() == u'0')) {
        return false;
    }
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

// Four decimal parts 0-255 without leading zeros (an address the engine reads as written, not
// as octal or shorthand).
bool isDottedQuad(QStringView text) {
    // An empty part, as in "1..2.3", fails isPlainNumber below, and a fifth part fails the count.
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 4) {
        return false;
    }
    for (QStringView part : parts) {
        // The size test keeps toInt away from long digit runs. "256" passes the first two tests
        // and fails only on the value.
        if (part.size() > 3 || !isPlainNumber(part) || part.toInt() > 255) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isValidCidr(const QString& entry) {
    const qsizetype slash = entry.indexOf(u'/');
    // slash <= 0 refuses both a missing slash (-1) and an empty address ("/8"). A second slash
    // anywhere makes indexOf and lastIndexOf disagree.
    if (slash <= 0 || slash != entry.lastIndexOf(u'/')) {
        return false;
    }
    const QStringView address = QStringView(entry).left(slash);
    const QStringView bits = QStringView(entry).mid(slash + 1);
    // The prefix must be one to three plain digits, so "/08", "/+8" and a bare trailing "/" all
    // fail here. The width bound is checked last.
    if (bits.size() > 3 || !isPlainNumber(bits)) {
        return false;
    }
    int width = 0;
    if (address.contains(u':')) {
        // A zone suffix after "%" is refused before parsing, whatever QHostAddress would make of
        // it.
        if (address.contains(u'%')) {
            return false;
        }
        QHostAddress parsed;
        // Text with a colon must parse, and must parse as IPv6; anything else is refused.
        if (!parsed.setAddress(address.toString()) ||
            parsed.protocol() != QAbstractSocket::IPv6Protocol) {
            return false;
        }
        width = 128;
    } else {
        if (!isDottedQuad(address)) {
            return false;
        }
        width = 32;
    }
    return bits.toInt() <= width;
}

bool isValidDomainEntry(const QString& entry) {
    QStringView name(entry);
    if (name.startsWith(u'.')) {
        // Only one leading dot is removed, so "..a" keeps a dot and then fails on an empty label.
        name = name.mid(1);
    }
    if (name.isEmpty()) {
        return false;
    }
    // A name in another script counts by its ASCII form, as it travels in DNS.
    const QString ace = QString::fromLatin1(QUrl::toAce(name.toString()));
    // toAce gives an empty result for a name it cannot convert, so that case fails here together
    // with over-long names.
    if (ace.isEmpty() || ace.size() > kMaxHostName) {
        return false;
    }
    // A trailing dot gives an empty last label, and "*." gives the label "*"; isValidLabel rejects
    // both.
    for (QStringView label : QStringView(ace).split(u'.')) {
        if (!isValidLabel(label)) {
            return false;
        }
    }
    return true;
}

bool isValidRuleEntry(const QString& entry) {
    return entry.contains(u'/') ? isValidCidr(entry) : isValidDomainEntry(entry);
}

}  // namespace veyra
