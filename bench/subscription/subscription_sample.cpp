/*
 * Builds a Clash-style YAML text with a short header, a proxies list of count entries and a
 * one-rule rules section. Entries cycle on i % 6, so twelve entries give two each of ss, vmess and
 * trojan flow mappings, two VLESS block mappings with reality options, two VLESS block mappings
 * over gRPC, and one each of anytls (i = 5) and hysteria2 (i = 11) flow mappings.
 */
#include "subscription_sample.h"

namespace veyra::bench {
namespace {

// Only reached for i % 6 below 3, so subscriptionDocument never appends the empty default.
QString flowEntry(int i) {
    const QString n = QString::number(i);
    switch (i % 6) {
        case 0:
            return u"  - {name: \"香港 " + n + u"\", type: ss, server: hk" + n +
                   u".example.net, port: 8388, cipher: aes-256-gcm, password: pw" + n +
                   u", udp: true}\n";
        case 1:
            // rightJustified pads the index to the twelve characters of the UUID's last group, so
            // i = 43 gives 000000000043.
            return u"  - {name: \"日本 " + n + u"\", type: vmess, server: jp" + n +
                   u".example.net, port: 443, uuid: 0b5a1f2e-6c1d-4d1e-9e53-" +
                   n.rightJustified(12, u'0') +
                   u", alterId: 0, cipher: auto, tls: true, servername: jp.example.net, "
                   u"network: ws, ws-opts: {path: /ray, headers: {Host: cdn.example.net}}}\n";
        case 2:
            return u"  - {name: \"美国 " + n + u"\", type: trojan, server: us" + n +
                   u".example.net, port: 443, password: tp" + n +
                   u", sni: us.example.net, skip-cert-verify: false}\n";
        default:
            return QString();
    }
}

QString blockEntry(int i) {
    const QString n = QString::number(i);
    switch (i % 6) {
        case 3:
            return u"  - name: \"新加坡 " + n + u"\"\n    type: vless\n    server: sg" + n +
                   u".example.net\n    port: 443\n    uuid: 7d3c2b1a-0f9e-4d8c-b7a6-" +
                   n.rightJustified(12, u'0') +
                   u"\n    network: tcp\n    tls: true\n    udp: true\n    flow: xtls-rprx-vision\n"
                   u"    servername: www.example.com\n    client-fingerprint: chrome\n"
                   u"    reality-opts:\n      public-key: "
                   u"3Wc0Yb0m2qVsXlq0bJmR4tYz8m1pQv7nK2s5dH9xLw4\n"
                   u"      short-id: 6ba85179e30d4fc2\n";
        case 4:
            // The port is a quoted string here, unlike in every other entry, so the parser also
            // meets a port written as text.
            return u"  - name: \"台湾 " + n + u"\"\n    type: vless\n    server: tw" + n +
                   u".example.net\n    port: '8443'\n    uuid: 1e2d3c4b-5a69-4788-9a0b-" +
                   n.rightJustified(12, u'0') +
                   u"\n    network: grpc\n    tls: true\n    servername: tw.example.net\n"
                   u"    grpc-opts:\n      grpc-service-name: grpc" +
                   n + u"\n";
        default:
            // Residue 5 splits on i % 12: 5 gives anytls and 11 gives hysteria2, both written as
            // flow mappings although they come from this function.
            if (i % 12 == 5) {
                return u"  - {name: \"韩国 " + n + u"\", type: anytls, server: kr" + n +
                       u".example.net, port: 443, password: ap" + n + u", sni: kr.example.net}\n";
            }
            return u"  - {name: \"其他 " + n + u"\", type: hysteria2, server: hy" + n +
                   u".example.net, port: 443, password: hp" + n + u"}\n";
    }
}

}  // namespace

QString subscriptionDocument(int count) {
    QString text = QStringLiteral("port: 7890\nsocks-port: 7891\nmode: rule\nproxies:\n");
    for (int i = 0; i < count; ++i) {
        text += i % 6 < 3 ? flowEntry(i) : blockEntry(i);
    }
    text += QStringLiteral("rules:\n  - MATCH,DIRECT\n");
    return text;
}

}  // namespace veyra::bench
