#pragma once

#include <QString>
#include <QUrl>

#include <optional>

#include "panel/models/subscribe_info.h"
#include "panel/models/user_info.h"

namespace veyra {

// Where the hosted chat lives: the site's identifier and the address of its loader script.
struct ChatSite {
    QString websiteId;
    QString loaderUrl;
};

// Empty when site can be used: the identifier is a UUID in its 36-character form and the loader
// an absolute https address. Otherwise why not, without the values themselves.
QString chatSiteProblem(const ChatSite& site);

// How the chat staff see this client: "Mac" on macOS, "Linux" elsewhere, then the version.
QString chatClientTag(const QString& version);

// text made safe to stand between double quotes in a script inside an HTML page.
QString jsEscape(const QString& text);

// The chat page: queues the identity and the account facts for the chat service, then loads its
// loader script, which opens the chat once the session is ready. Carries only the e-mail, the
// nickname and the five facts; nothing else of the account.
QString buildCrispHtml(const std::optional<QString>& planName,
                       const std::optional<SubscribeInfo>& subscribe,
                       const std::optional<UserInfo>& user, const ChatSite& site,
                       const QString& clientTag);

// What the chat page does with a navigation of its page.
enum class ChatNavigation {
    load,     // the page's own generated document, once
    handOff,  // a web or mail link: given to the desktop, not loaded here
    drop,     // anything else
};

ChatNavigation classifyChatNavigation(const QUrl& url, bool ownPageLoaded);

}  // namespace veyra
