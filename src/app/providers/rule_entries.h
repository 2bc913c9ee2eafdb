#pragma once

#include <QString>
#include <QStringList>

namespace veyra {

// What the engine configuration can turn into a working rule. One entry the engine cannot read
// (a malformed address range, a domain that is no host name) makes it refuse the whole
// configuration, so entries are checked before they are stored.

// A custom rule: with "/" an address range ("10.0.0.0/8", "2001:db8::/32"), else a domain.
bool isValidRuleEntry(const QString& entry);

// A domain sent as a suffix match: a host name, optionally with a leading "." (which the
// configuration adds anyway). Labels hold letters, digits, "-" and "_", 1 to 63 each, never
// begin or end with "-"; "*." wildcards and trailing dots are not host names. A name in another
// script ("例子.中国") is checked in its ASCII (IDNA) form.
bool isValidDomainEntry(const QString& entry);

// An address range in prefix form: an IPv4 or IPv6 address without zone, "/", and a prefix
// length within the address's width, written without sign or leading zeros.
bool isValidCidr(const QString& entry);

}  // namespace veyra
