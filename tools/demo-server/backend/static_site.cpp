/*
 * Answers the fixed outside endpoints the client reaches besides the panel. handle compares the
 * request path against each known path in turn and builds a ScriptedResponse, or returns nothing
 * for a path it does not know. The chat loader script and the two icons are constant text served
 * with their content types. The help and download pages are wrapped by htmlResponse.
 */
#include "backend/static_site.h"

#include "backend/payment_pages.h"

namespace veyra::demo {
namespace {

// Plays the chat service in the client's chat page: takes the queued commands of
// window.$crisp, shows the session facts the page attached and answers every message.
const char kChatLoader[] = R"JS((function () {
  var queued = Array.isArray(window.$crisp) ? window.$crisp : [];
  var here = document.currentScript ? new URL(document.currentScript.src).origin : 'https://example.com';
  var user = {}, facts = [], onLoaded = [], box = null;
  function el(tag, text) { var e = document.createElement(tag); if (text) e.textContent = text; return e; }
  function say(log, who, text) { var line = el('p', who + '：' + text); log.appendChild(line); log.scrollTop = log.scrollHeight; }
  function open() {
    if (box) return;
    box = el('div');
    box.id = 'demo-chat';
    box.style.cssText = 'font-family:sans-serif;padding:16px;display:flex;flex-direction:column;height:100%;box-sizing:border-box';
    box.appendChild(el('h3', '在线客服（演示）'));
    box.appendChild(el('small', '站点 ' + (window.CRISP_WEBSITE_ID || '')));
    box.appendChild(el('p', '用户 ' + (user.email ? user.email + '（' + (user.nickname || '') + '）' : '未登录')));
    var table = el('table');
    facts.forEach(function (f) { var row = el('tr'); row.appendChild(el('td', f[0])); row.appendChild(el('td', f[1])); table.appendChild(row); });
    box.appendChild(table);
    // Links as a real chat shows them: the client must hand each to the system, not follow it.
    var links = el('p');
    [['demo-link-web', here + '/docs', '', '打开使用教程（普通链接）'],
     ['demo-link-blank', here + '/docs?from=chat-new-window', '_blank', '在新窗口打开教程（新窗口链接）'],
     ['demo-link-mail', 'mailto:support@example.com', '', '发邮件给客服（邮件链接）']].forEach(function (l) {
      var a = el('a', l[3]); a.id = l[0]; a.href = l[1]; if (l[2]) a.target = l[2];
      a.style.cssText = 'display:block;margin:4px 0';
      links.appendChild(a);
    });
    box.appendChild(links);
    var log = el('div'); log.style.cssText = 'flex:1;overflow:auto;border-top:1px solid #ddd;margin-top:8px';
    box.appendChild(log);
    say(log, '客服', '您好' + (user.nickname ? '，' + user.nickname : '') + '！这里是演示客服，请描述您的问题。');
    var input = el('input'); input.placeholder = '输入消息…';
    var send = el('button', '发送');
    send.onclick = function () { if (!input.value) return; say(log, '我', input.value); say(log, '客服', '已收到：' + input.value); input.value = ''; };
    var row = el('div'); row.appendChild(input); row.appendChild(send); box.appendChild(row);
    document.body.appendChild(box);
  }
  function run(command) {
    if (!Array.isArray(command)) return;
    var verb = command[0], what = command[1], args = command[2];
    if (verb === 'set' && what === 'user:email') user.email = args[0];
    else if (verb === 'set' && what === 'user:nickname') user.nickname = args[0];
    else if (verb === 'set' && what === 'session:data') facts = facts.concat(args[0] || []);
    else if (verb === 'on' && what === 'session:loaded') onLoaded.push(args);
    else if (verb === 'do' && what === 'chat:open') open();
  }
  window.$crisp = { push: run, is_demo: true };
  queued.forEach(run);
  setTimeout(function () { onLoaded.forEach(function (f) { try { f(); } catch (e) {} }); }, 0);
})();
)JS";

// A fixed inline SVG, served as image/svg+xml at /static/icons/group.svg.
const char kGroupIcon[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="8" cy="9" r="3" )"
    R"(fill="#1565c0"/><circle cx="16" cy="9" r="3" fill="#42a5f5"/><path d="M2 20c0-4 3-6 6-6s6 )"
    R"(2 6 6zm10 0c0-2 1-4 2-5 3 0 8 1 8 5z" fill="#1565c0"/></svg>)";
// Served the same way at /static/icons/book.svg.
const char kBookIcon[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M4 4h7a3 3 0 0 1 3 )"
    R"(3v13a3 3 0 0 0-3-3H4zm16 0h-4a3 3 0 0 0-3 3v13a3 3 0 0 1 3-3h4z" fill="#1565c0"/></svg>)";

}  // namespace

// Only the status is set; every other field keeps ScriptedResponse's defaults.
ScriptedResponse StaticSite::noContent() {
    ScriptedResponse response;
    response.status = 204;
    return response;
}

std::optional<ScriptedResponse> StaticSite::handle(const ReceivedRequest& request) {
    const QString& path = request.path;
    // Paths are matched exactly, so a variant such as "/generate_204/" falls through. The query
    // string plays a part only for /ip.
    if (path == QLatin1String("/generate_204")) {
        return noContent();
    }
    if (path == QLatin1String("/ip")) {
        if (request.query.queryItemValue(QStringLiteral("format")) == QLatin1String("json")) {
            return ScriptedResponse::json(200, QByteArray(R"({"ip":")") + kEchoedAddress + "\"}");
        }
        return ScriptedResponse::text(200, kEchoedAddress);
    }
    if (path == QLatin1String("/l.js")) {
        // The script replaces the page's queued command array with an object whose push runs each
        // command at once, and it replays the commands queued before it loaded. It runs
        // session:loaded callbacks on a zero timeout, so they fire after the current script
        // finishes. chat:open builds the panel only once.
        return ScriptedResponse::text(200, kChatLoader, "application/javascript; charset=utf-8");
    }
    if (path == QLatin1String("/static/icons/group.svg")) {
        return ScriptedResponse::text(200, kGroupIcon, "image/svg+xml");
    }
    if (path == QLatin1String("/static/icons/book.svg")) {
        return ScriptedResponse::text(200, kBookIcon, "image/svg+xml");
    }
    // The help page walks through login, connecting to a node and a demo purchase. htmlResponse
    // wraps this body under the given title.
    if (path == QLatin1String("/docs")) {
        return htmlResponse(
            200, QStringLiteral("使用教程（演示）"),
            QStringLiteral(
                "<ol><li>使用控制台显示的演示账户登录。</li><li>在首页选择节点并连接。"
                "</li><li>在商店购买套餐，支付页面点击“pay”即可完成演示付款。</li></ol>"));
    }
    // Every path under /download/ gets the same 404 page, whatever file it names.
    if (path.startsWith(QLatin1String("/download/"))) {
        return htmlResponse(404, QStringLiteral("暂无下载"),
                            QStringLiteral("<p>演示后端不提供安装包。</p>"));
    }
    // Any other path is left unanswered here.
    return std::nullopt;
}

}  // namespace veyra::demo
