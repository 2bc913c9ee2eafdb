#!/usr/bin/python3
"""End-to-end journeys: the real veyra against the demo backend and the engine stand-in, driven
through the accessibility bus. Run by run-journeys (which sets up Xvfb, D-Bus, the AT-SPI bus
and a keyring); arguments: the build's bin directory and a directory for screenshots."""

import datetime
import glob
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import traceback

import pyatspi

from atspi_driver import JourneyFailure, Veyra, screenshot, text_of

HERE = os.path.dirname(os.path.abspath(__file__))
MIXED_PORT = 10808


class World:
    """The demo backend, the stand-in tools and a private home for veyra."""

    def __init__(self, bin_dir, out_dir):
        self.bin_dir = bin_dir
        self.out_dir = out_dir
        self.root = tempfile.mkdtemp(prefix="veyra-e2e-")
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        self.runtime_dir = os.path.join(self.root, "runtime")
        os.makedirs(self.runtime_dir, mode=0o700)
        self.gsettings_record = os.path.join(self.root, "gsettings.record")
        self.xdg_open_record = os.path.join(self.root, "xdg-open.record")
        self.engine_args = os.path.join(self.root, "engine-args.jsonl")
        self._place_engine()
        self._start_demo()

    def _place_engine(self):
        # The app runs the engine beside itself; the demo's engine is the stand-in.
        engine = os.path.join(self.bin_dir, "sing-box")
        standin = os.path.join(os.path.dirname(self.bin_dir), "tools", "engine-standin", "bin", "sing-box")
        if not os.path.exists(engine) or os.path.islink(engine):
            if os.path.lexists(engine):
                os.remove(engine)
            os.symlink(standin, engine)

    def _start_demo(self):
        # Fixed ports, so that a restarted backend answers where the client's overrides point.
        self.https_port, self.http_port = free_ports(2)
        self.demo_state = os.path.join(self.root, "demo")
        self.demo_log = os.path.join(self.root, "demo.log")
        text = self.start_demo()
        account = re.search(r"演示账户：(\S+)\s+密码：(\S+)", text)
        self.email, self.password = account.group(1), account.group(2)
        self.overrides = os.path.join(self.demo_state, "overrides.json")
        self.ca = os.path.join(self.demo_state, "ca.pem")

    def start_demo(self):
        """Starts the demo backend on the world's ports over its state; returns its console."""
        start = os.path.getsize(self.demo_log) if os.path.exists(self.demo_log) else 0
        self.demo = subprocess.Popen(
            [os.path.join(self.bin_dir, "veyra-demo-server"), "--state", self.demo_state,
             "--allow-faults", "--port", str(self.https_port), "--http-port", str(self.http_port)],
            stdout=open(self.demo_log, "ab"), stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 60
        text = ""
        while "\noverrides " not in text:
            if self.demo.poll() is not None or time.monotonic() > deadline:
                raise JourneyFailure("the demo backend did not start:\n" + text)
            time.sleep(0.2)
            with open(self.demo_log, "rb") as f:
                f.seek(start)
                text = f.read().decode("utf-8", errors="replace")
        return text

    def stop_demo(self):
        if self.demo.poll() is None:
            self.demo.send_signal(signal.SIGTERM)
            self.demo.wait(timeout=10)

    def env(self):
        env = dict(os.environ)
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            # Its own runtime directory: the single-instance lock lives there, and another run
            # of the journeys on this machine must not take this one for a second start.
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "VEYRA_DEV_OVERRIDES": self.overrides,
            "VEYRA_E2E_GSETTINGS_RECORD": self.gsettings_record,
            "VEYRA_E2E_XDG_OPEN_RECORD": self.xdg_open_record,
            "VEYRA_STANDIN_ARGS_LOG": self.engine_args,
            "VEYRA_STANDIN_FAULT": "traffic=180000:2400000",
            "PATH": os.path.join(HERE, "stand-ins") + ":" + os.environ.get("PATH", ""),
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            # The web pages' own content on the accessibility bus too (the chat's box and links).
            "QTWEBENGINE_CHROMIUM_FLAGS": "--force-renderer-accessibility",
            "QT_QPA_PLATFORM": "xcb",
            "XDG_CURRENT_DESKTOP": "GNOME",
        })
        if os.geteuid() == 0:
            # The browser engine of the payment page refuses its sandbox as root.
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        return env

    def start_veyra(self, name):
        return Veyra(os.path.join(self.bin_dir, "veyra"), self.env(),
                     os.path.join(self.root, "veyra-%s.log" % name))

    def shot(self, name):
        screenshot(os.path.join(self.out_dir, name + ".png"))

    # What the recording gsettings was told last, per "schema key".
    def proxy_settings(self):
        path = self.gsettings_record + ".store.json"
        if not os.path.exists(path):
            return {}
        with open(path, encoding="utf-8") as f:
            return json.load(f)

    def proxy_mode(self):
        return self.proxy_settings().get("org.gnome.system.proxy mode", "'none'")

    def wait_proxy_mode(self, mode, limit=20.0):
        Veyra.wait_for(lambda: self.proxy_mode() == mode, "the system proxy mode %s" % mode, limit)

    def engine_runs(self):
        if not os.path.exists(self.engine_args):
            return []
        with open(self.engine_args, encoding="utf-8") as f:
            runs = [json.loads(line) for line in f if line.strip()]
        # The app asks the engine its version once; that is not a start.
        return [run for run in runs if "version" not in run.get("args", [])]

    def engine_alive(self):
        alive = []
        for run in self.engine_runs():
            try:
                os.kill(run["pid"], 0)
                alive.append(run["pid"])
            except ProcessLookupError:
                pass
        return alive

    def engine_document(self):
        """The document of the newest engine start, read while it runs."""
        runs = self.engine_runs()
        if not runs:
            return None
        args = runs[-1]["args"]
        path = args[args.index("-c") + 1]
        with open(path, encoding="utf-8") as f:
            return json.load(f)

    def opened_externally(self):
        """Every address the recording xdg-open was given, in order."""
        if not os.path.exists(self.xdg_open_record):
            return []
        with open(self.xdg_open_record, encoding="utf-8") as f:
            return [json.loads(line)[-1] for line in f if line.strip()]

    def crash_journals(self):
        return glob.glob(os.path.join(self.home, "**", "system_proxy_journal.json"), recursive=True)

    def request_through_proxy(self):
        """The demo's address echo, fetched through the engine's mixed port."""
        result = subprocess.run(
            ["curl", "-sS", "--max-time", "10", "--proxy", "http://127.0.0.1:%d" % MIXED_PORT,
             "--cacert", self.ca, "https://127.0.0.1:%d/ip?format=json" % self.https_port],
            capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr

    def close(self):
        self.stop_demo()
        if not os.environ.get("VEYRA_E2E_KEEP"):
            shutil.rmtree(self.root, ignore_errors=True)


def sign_in(world, app):
    app.type_into("邮箱地址", world.email)
    app.type_into("密码", world.password)
    app.press("登录")


def free_ports(count):
    """Distinct ports free now (all held open while choosing, so none is handed out twice)."""
    probes = [socket.socket() for _ in range(count)]
    try:
        for probe in probes:
            probe.bind(("127.0.0.1", 0))
        return [probe.getsockname()[1] for probe in probes]
    finally:
        for probe in probes:
            probe.close()


JOURNEYS = []


def journey(function):
    JOURNEYS.append(function)
    return function


@journey
def signing_in_shows_the_plan_and_traffic(world, app):
    sign_in(world, app)
    # The panel's announcement greets every start once.
    app.press("我知道了")
    app.absent("我知道了")
    app.find(name="主页", role="push button")
    app.find(contains="标准套餐")
    app.find(contains="流量使用")
    world.shot("e2e_1_home")


def choose_measured_node(app, avoid=None):
    """Opens the node sheet, runs the latency test and chooses a node that answered (as a
    screen reader chooses a list item); returns its spoken text."""
    app.press("切换节点")
    app.press("测延迟")
    app.find(name="测延迟")  # back from "测延迟中…": the run is over

    def answered():
        for node in app.nodes():
            try:
                if node.getRoleName() == "list item" and node.name.endswith("ms") and \
                        (avoid is None or not node.name.startswith(avoid)):
                    return node
            except Exception:
                continue
        return None

    item = Veyra.wait_for(answered, "a node that answered the latency test")
    spoken = item.name
    item.queryAction().doAction(0)
    app.absent("测延迟")
    return spoken.split("，")[0]


def connect(app):
    app.press("点击连接")
    app.find(name="已连接", role="label")


def expect(condition, message):
    if not condition:
        raise JourneyFailure(message)


@journey
def choosing_a_node_and_connecting_sets_the_system_proxy(world, app):
    world.node = choose_measured_node(app)
    connect(app)
    world.wait_proxy_mode("'manual'")
    settings = world.proxy_settings()
    expect(settings.get("org.gnome.system.proxy.http host") == "'127.0.0.1'", str(settings))
    expect(settings.get("org.gnome.system.proxy.http port") == str(MIXED_PORT), str(settings))
    status, answer = world.request_through_proxy()
    expect(status == 0 and '"ip"' in answer, "the address echo through the proxy: " + answer)
    world.shot("e2e_2_connected")


def outbound_port(document):
    for outbound in document.get("outbounds", []):
        if outbound.get("tag") == "proxy":
            return outbound.get("server_port")
    return None


@journey
def choosing_another_node_while_connected_reconnects_to_it(world, app):
    runs_before = len(world.engine_runs())
    port_before = outbound_port(world.engine_document())
    world.node = choose_measured_node(app, avoid=world.node)
    Veyra.wait_for(lambda: len(world.engine_runs()) > runs_before, "the engine to start again")
    app.find(name="已连接", role="label")
    expect(outbound_port(world.engine_document()) != port_before,
           "the new engine document still names the old node")
    bar = app.find(name="切换节点")
    expect(bar.description.startswith(world.node), "the bar names %r: %r" % (world.node, bar.description))
    world.shot("e2e_3_switched")


def save_in_file_dialog(app, path, accept):
    app.type_into("文件名称(N)：", path, role="text")
    app.press(accept)
    app.absent(accept)


@journey
def a_direct_rule_reaches_the_engine_and_survives_backup_and_import(world, app):
    app.press("规则")
    app.press("直连", role="radio button")
    app.type_into("直连规则", "example.org")
    app.press("添加")
    app.find(name="example.org")
    app.press("主页")
    app.press("断开连接")
    app.find(name="未连接", role="label")
    connect(app)
    rules = json.dumps(world.engine_document().get("route", {}), ensure_ascii=False)
    expect("example.org" in rules, "the engine's rules: " + rules)

    app.press("规则")
    backup = os.path.join(world.root, "rules-backup.json")
    app.press("备份")
    save_in_file_dialog(app, backup, "保存(S)")
    app.find(contains="规则已备份")
    with open(backup, encoding="utf-8") as f:
        expect("example.org" in f.read(), "the backup holds the rule")
    app.press("导入")
    save_in_file_dialog(app, backup, "打开(O)")
    app.press_beside("确认导入", "导入")
    app.find(contains="导入成功：1 条")
    world.shot("e2e_4_rules")


def demo_balance(world):
    """The demo account's wallet in fen, as the demo backend keeps it."""
    with open(os.path.join(world.root, "demo", "state.json"), encoding="utf-8") as state:
        accounts = json.load(state)["accounts"]
    return next(a["balanceFen"] for a in accounts if a["email"] == world.email)


def newest_order_id(world):
    """The id under which the orders list shows the account's newest bought plan."""
    with open(os.path.join(world.root, "demo", "state.json"), encoding="utf-8") as state:
        data = json.load(state)
    account = next(a["id"] for a in data["accounts"] if a["email"] == world.email)
    bought = [p for p in data["purchases"] if p["accountId"] == account]
    newest = max(bought, key=lambda p: p["boughtAt"])
    return str(newest.get("tradeNo") or newest["id"])


def fen_of(text):
    """500 for "¥5.00"."""
    yuan, cents = text.split("¥")[1].split(".")
    return int(yuan) * 100 + int(cents[:2])


@journey
def buying_the_plan_again_from_the_wallet_with_a_coupon(world, app):
    app.press("主页")
    expiry = app.find(contains="到期：", role="label").name
    balance = demo_balance(world)
    app.press("商店")
    app.press("标准套餐 ¥25.00/月付")
    app.find(name="套餐详情", role="label")
    app.type_into("优惠码", "WELCOME")
    app.press("验证")
    app.find(contains="已应用优惠码：节省 ¥3.00")
    shown = app.find(contains="应付金额 ¥", role="label").name
    world.shot("e2e_6_plan_detail")
    app.press("立即购买")
    app.press("余额支付")
    app.absent("立即购买")
    expect(balance - demo_balance(world) == fen_of(shown),
           "the wallet went from %d to %d fen, the screen showed %s"
           % (balance, demo_balance(world), shown))
    world.wallet_order = newest_order_id(world)
    # The plan in use was bought again: home shows it with a month more.
    app.press("主页")
    app.find(contains="标准套餐")
    before = datetime.date.fromisoformat(expiry.split("：")[1])
    app.find(name="到期：" + (before + datetime.timedelta(days=30)).isoformat(), role="label")
    world.shot("e2e_6_home_after_purchase")


def open_payment(world, kind):
    """The newest unpaid web payment of that kind ("purchase" or "topup") the demo has opened."""
    with open(os.path.join(world.root, "demo", "state.json"), encoding="utf-8") as state:
        payments = json.load(state)["payments"]
    unpaid = [p for p in payments if p["kind"] == kind and not p["paid"]]
    return unpaid[-1] if unpaid else None


def payment_paid(world, payment_id):
    with open(os.path.join(world.root, "demo", "state.json"), encoding="utf-8") as state:
        payments = json.load(state)["payments"]
    return any(p["id"] == payment_id and p["paid"] for p in payments)


def pay_at_the_desk(world, payment_id):
    """Pays as the provider's desk would; the open page notices and returns to the app."""
    result = subprocess.run(
        ["curl", "-sS", "--max-time", "10", "--cacert", world.ca, "-X", "POST",
         "https://127.0.0.1:%d/pay/%s/complete" % (world.https_port, payment_id)],
        capture_output=True, text=True)
    expect(result.returncode == 0, "the desk's answer: " + result.stdout + result.stderr)


def wait_for_payment_page(world, app, kind, shot):
    app.find(name="安全支付", limit=60)
    payment = Veyra.wait_for(lambda: open_payment(world, kind), "the demo to open the payment")
    # Once the page has loaded, the view is named by its title.
    app.find(name="演示支付", limit=60)
    world.shot(shot)
    return payment


def start_renewal_with_alipay(app):
    app.press("主页")
    app.press("续费")
    app.press("下一步：选择支付方式")
    app.press("支付宝")
    # 支付宝 goes through a gateway whose channel is asked for first.
    app.press_beside("支付宝 — 选择通道", "支付宝")


@journey
def renewing_with_alipay_pays_in_the_embedded_page(world, app):
    start_renewal_with_alipay(app)
    payment = wait_for_payment_page(world, app, "purchase", "e2e_7_payment_page")
    pay_at_the_desk(world, payment["id"])
    # The page returns to the app's success address and the sheet closes by itself.
    app.absent("安全支付", limit=30)
    app.find(name="支付成功！")
    expect(payment_paid(world, payment["id"]), "the demo has the payment unpaid")
    world.shot("e2e_7_paid")
    app.press("完成")
    app.absent("支付结果")


@journey
def closing_the_payment_page_unpaid_leaves_the_order_pending(world, app):
    start_renewal_with_alipay(app)
    payment = wait_for_payment_page(world, app, "purchase", "e2e_8_payment_page")
    app.press_beside("安全支付", "关闭")
    app.absent("安全支付")
    app.find(contains="支付未完成，可稍后在订单页面查看")
    expect(not payment_paid(world, payment["id"]), "an unpaid page paid the order")
    world.shot("e2e_8_unpaid")
    app.press("返回")
    app.absent("选择支付方式")


@journey
def topping_up_ten_yuan_through_the_embedded_page(world, app):
    balance = demo_balance(world)
    app.press("我的")
    app.press("充值余额")
    # ¥10 is not among the presets: a custom amount.
    app.press("自定义", role=None)
    app.type_into("自定义金额", "10")
    app.press("支付宝", role="radio button")
    app.press("确认充值 ¥10.00")
    payment = wait_for_payment_page(world, app, "topup", "e2e_9_topup_page")
    pay_at_the_desk(world, payment["id"])
    app.absent("安全支付", limit=30)
    app.find(contains="充值成功！余额已到账")
    expect(demo_balance(world) - balance == 1000,
           "the wallet went from %d to %d fen" % (balance, demo_balance(world)))
    world.topup_order = payment["id"]
    world.shot("e2e_9_topped_up")


@journey
def the_orders_list_shows_the_purchases_and_the_top_up(world, app):
    app.press("我的")
    app.press("我的订单")
    app.find(contains="标准套餐")
    app.find(contains="余额充值")
    # The wallet purchase and the top-up of the journeys before are among them.
    for order in (getattr(world, "wallet_order", None), getattr(world, "topup_order", None)):
        if order:
            app.find(name="订单 " + order)
    world.shot("e2e_10_orders")
    app.press("返回")
    app.absent("我的订单", role="label")


@journey
def activating_a_backpack_plan_makes_it_the_accounts_plan(world, app):
    app.press("我的")
    app.press("套餐背包")
    app.find(name="当前激活")
    app.press("切换使用 永久体验包 · 赠送")
    app.press_beside("切换套餐", "确认切换")
    app.find(contains="套餐切换成功")
    # The backpack now has the gift in use, with no end, and the month's switch spent.
    app.find(contains="本月已切换")
    app.find(name="永久", role="label")
    world.shot("e2e_backpack_switched")
    app.press("返回")
    app.absent("当前激活")
    app.press("主页")
    app.find(contains="永久体验包")
    world.shot("e2e_backpack_home")


@journey
def a_new_ticket_is_answered_and_closes_once_solved(world, app):
    app.press("我的")
    app.press("工单支持")
    app.find(name="如何在多台设备上使用？", role="push button")
    app.press("提交工单")
    app.type_into("问题标题", "香港节点无法连接", role="text")
    app.type_into("详细描述", "从今天上午开始，香港节点一直连接超时。", role="text")
    app.press("提交")
    app.absent("问题标题", role="text")
    # The list reloads with the new ticket on top; it opens its conversation.
    app.press("香港节点无法连接")
    app.find(contains="客服已收到您的工单")
    world.shot("e2e_ticket_opened")
    app.type_into("回复内容", "换了网络也一样", role="text")
    app.press("发送")
    app.find(contains="客服已收到您的回复")
    app.type_into("回复内容", "现在可以了，已解决", role="text")
    app.press("发送")
    app.find(contains="工单已关闭")
    app.find(name="已关闭")
    app.absent("回复内容")
    app.absent("发送")
    world.shot("e2e_ticket_closed")
    app.press("返回")
    app.absent("很高兴问题已解决，工单已关闭。")
    # Back on the reloaded list, whose card shows the ticket closed too.
    app.find(name="工单支持", role="label")
    app.find(name="已关闭")
    app.press("返回")
    app.absent("工单支持", role="label")


@journey
def disconnecting_and_quitting_leave_the_network_as_it_was(world, app):
    app.press("主页")
    app.press("断开连接")
    app.find(name="未连接", role="label")
    world.wait_proxy_mode("'none'")
    connect(app)
    world.wait_proxy_mode("'manual'")
    world.shot("e2e_5_before_quit")
    status = app.terminate(signal.SIGTERM)
    expect(status == 0, "veyra ended with status %s" % status)
    expect(world.proxy_mode() == "'none'", "the system proxy after SIGTERM: " + world.proxy_mode())
    expect(not world.engine_alive(), "engine processes left: %s" % world.engine_alive())
    expect(not world.crash_journals(), "crash journal left: %s" % world.crash_journals())


def chat_cell(app, key):
    """The value beside key in the demo chat's table of session facts."""
    label = app.find(name=key, limit=60)
    row = label.parent
    for cell in row:
        if cell is not None and cell.name and cell.name != key:
            return cell.name
    for cell in row:
        text = text_of(cell) if cell is not None else ""
        if text and text != key:
            return text
    raise JourneyFailure("no value beside %r in the chat" % key)


def press_link(app, name):
    """Clicks the web page's link as a user does: the mouse at its middle (the accessibility
    action of a web link only focuses it)."""
    node = app.find(name=name, role="link", limit=60)
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")


def dismiss_announcement(app):
    """The announcement shows once per run over whatever is open."""
    try:
        app.press("我知道了", limit=3)
        app.absent("我知道了")
    except JourneyFailure:
        pass


def app_for_chat(world, app):
    """The journeys' app while it runs (signed in), else a new start over the same home."""
    if app.process.poll() is None:
        return app, False
    own = world.start_veyra("chat")
    return own, True


@journey
def the_chat_from_the_bubble_shows_the_account_and_hands_links_to_the_system(world, app):
    app, own = app_for_chat(world, app)
    try:
        try:
            app.find(name="主页", role="push button", limit=15)
        except JourneyFailure:
            sign_in(world, app)
        dismiss_announcement(app)
        app.press("主页")
        app.press("在线客服")
        app.find(name="在线客服", role="label", limit=30)
        # The demo loader's box, read through the page's own accessibility tree.
        app.find(name="用户 %s（%s）" % (world.email, world.email.split("@")[0]), limit=60)
        plan = chat_cell(app, "Plan")
        expect(plan not in ("未订阅", "未登录"), "the chat's plan: " + plan)
        world.shot("e2e_9_chat")
        before = len(world.opened_externally())
        press_link(app, "打开使用教程（普通链接）")
        Veyra.wait_for(lambda: len(world.opened_externally()) > before, "the browser to be asked")
        expect(world.opened_externally()[-1].endswith("/docs"),
               "opened: %s" % world.opened_externally())
        press_link(app, "在新窗口打开教程（新窗口链接）")
        Veyra.wait_for(lambda: len(world.opened_externally()) > before + 1, "a new window's page")
        expect(world.opened_externally()[-1].endswith("/docs?from=chat-new-window"),
               "opened: %s" % world.opened_externally())
        press_link(app, "发邮件给客服（邮件链接）")
        Veyra.wait_for(lambda: len(world.opened_externally()) > before + 2, "the mail client")
        expect(world.opened_externally()[-1] == "mailto:support@example.com",
               "opened: %s" % world.opened_externally())
        # The chat is still what the app shows: nothing loaded inside it.
        app.find(name="Plan", limit=10)
        app.press_beside("在线客服", "关闭")
        app.absent("在线客服", role="label")
        app.find(name="主页", role="push button")
    finally:
        if own:
            app.terminate()


@journey
def the_sign_in_screens_chat_button_opens_the_chat_with_no_account(world, app):
    # A home with nothing stored starts at the sign-in screen; the journeys' own session stays.
    home = os.path.join(world.root, "home-signed-out")
    os.makedirs(home, exist_ok=True)
    env = world.env()
    env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                "XDG_RUNTIME_DIR": os.path.join(home, "run")})
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    signed_out = Veyra(os.path.join(world.bin_dir, "veyra"), env,
                       os.path.join(world.root, "veyra-signed-out.log"))
    try:
        signed_out.find(name="登录", role="push button", limit=60)
        signed_out.press("在线客服")
        signed_out.find(name="在线客服", role="label", limit=30)
        expect(chat_cell(signed_out, "Plan") == "未登录", "the plan fact when signed out")
        money = chat_cell(signed_out, "Money")
        expect(re.fullmatch(r"Linux\d+\.\d+\.\d+", money), "the money fact: " + money)
        world.shot("e2e_10_chat_signed_out")
        signed_out.press_beside("在线客服", "关闭")
        signed_out.absent("在线客服", role="label")
        signed_out.find(name="登录", role="push button")
    finally:
        signed_out.terminate()


def on_screen(app, name, limit=5.0):
    """Whether a shown node of that name turns up within limit seconds."""
    try:
        app.find(name=name, limit=limit)
        return True
    except JourneyFailure:
        return False


def ensure_signed_in(world, app):
    """The main shell, whatever a journey before left: signs in again after a sign-out and
    dismisses the announcement that greets each start."""
    def where():
        for node in app.nodes():
            try:
                if node.getRoleName() == "push button" and node.name in ("登录", "主页", "我知道了"):
                    return node.name
            except Exception:
                continue
        return None

    place = Veyra.wait_for(where, "the sign-in screen or the main shell")
    if place == "登录":
        sign_in(world, app)
    if on_screen(app, "我知道了", limit=8.0):
        app.press("我知道了")
        app.absent("我知道了")
    app.find(name="主页", role="push button")


def on_profile(world, app):
    ensure_signed_in(world, app)
    app.press("我的")
    app.find(name="退出登录", role="push button")


def window_lightness(app, path):
    """The mean lightness (0 to 1) of veyra's window in the screenshot at path."""
    import pyatspi
    for window in app.app:
        if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
            box = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            break
    else:
        raise JourneyFailure("no shown window")
    crop = "%dx%d+%d+%d" % (box.width - 40, box.height - 40, box.x + 20, box.y + 20)
    result = subprocess.run(
        ["convert", path, "-crop", crop, "+repage", "-colorspace", "Gray", "-format",
         "%[fx:mean]", "info:"], capture_output=True, text=True, check=True)
    return float(result.stdout.strip())


@journey
def the_profile_shows_the_account_and_a_refresh_without_the_panel_fails(world, app):
    on_profile(world, app)
    app.find(name=world.email)
    app.find(contains="UID: #")
    # The plan is named, never by its number (the panel's level is no shop id).
    Veyra.wait_for(lambda: any(node.name.startswith(("标准套餐", "永久体验包"))
                               for node in app.nodes()), "the plan's name on the card")
    expect(not any(node.name.startswith("套餐 #") for node in app.nodes()), "a plan number shown")
    world.shot("e2e_profile")
    world.stop_demo()
    try:
        app.press("刷新")
        app.find(contains="刷新失败：")
        world.shot("e2e_profile_refresh_failed")
    finally:
        world.start_demo()
    app.press("刷新")
    app.find(contains="刷新成功")


@journey
def checking_in_twice_on_one_day_stays_checked_in(world, app):
    ensure_signed_in(world, app)
    app.press("主页")
    app.press("签到")
    app.find(name="已签到", role="label")
    app.absent("签到")
    # A fresh shell asks again: the panel refuses a second check-in on the same day, and the row
    # still reads as checked in.
    app.press("我的")
    app.press("退出登录")
    app.press_beside("确认退出", "退出")
    app.find(name="登录", role="push button")
    ensure_signed_in(world, app)
    app.press("主页")
    app.press("签到")
    app.find(name="已签到", role="label")
    world.shot("e2e_checked_in")


@journey
def the_dark_theme_from_the_profile_repaints_every_screen_at_once(world, app):
    on_profile(world, app)
    before = os.path.join(world.out_dir, "e2e_theme_light.png")
    screenshot(before)
    expect(window_lightness(app, before) > 0.6, "the light window is not light")
    app.press("主题外观")
    app.press("深色", role=None)
    app.absent("跟随系统")
    try:
        for tab in ("我的", "主页", "商店"):
            app.press(tab)
            time.sleep(0.5)
            path = os.path.join(world.out_dir, "e2e_theme_dark_%s.png" % tab)
            screenshot(path)
            lightness = window_lightness(app, path)
            expect(lightness < 0.35, "%s is not dark: %.2f" % (tab, lightness))
    finally:
        app.press("我的")
        app.press("主题外观")
        app.press("浅色", role=None)
        app.absent("跟随系统")


@journey
def signing_out_while_connected_clears_the_proxy_and_stops_the_engine(world, app):
    ensure_signed_in(world, app)
    app.press("主页")
    connect(app)
    world.wait_proxy_mode("'manual'")
    app.press("我的")
    app.press("退出登录")
    app.find(name="确定要退出登录吗？")
    app.press_beside("确认退出", "退出")
    app.find(name="登录", role="push button")
    world.wait_proxy_mode("'none'")
    Veyra.wait_for(lambda: not world.engine_alive(), "the engine to end")
    world.shot("e2e_signed_out")


def main():
    bin_dir, out_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(out_dir, exist_ok=True)
    world = World(bin_dir, out_dir)
    failures = 0
    app = None
    try:
        app = world.start_veyra("journeys")
        world.node = None
        # VEYRA_E2E_ONLY="a,b" runs only those journeys (while working on one).
        only = [name for name in os.environ.get("VEYRA_E2E_ONLY", "").split(",") if name]
        for run in JOURNEYS:
            if only and run.__name__ not in only:
                continue
            print("[e2e] %s" % run.__name__, flush=True)
            if app.process.poll() is not None:
                # A journey before quitted the app; the next ones start it again.
                app = world.start_veyra("journeys-" + run.__name__)
            try:
                run(world, app)
                print("[e2e]   passed", flush=True)
            except Exception:
                failures += 1
                traceback.print_exc()
                world.shot("e2e_failed_" + run.__name__)
                try:
                    print(app.dump()[:6000])
                except Exception:
                    pass
                break  # the journeys build on each other
    finally:
        if app is not None and app.process.poll() is None:
            app.terminate()
        world.close()
    print("[e2e] %d journeys, %d failed" % (len(JOURNEYS), failures), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
