"""Drives the real veyra from outside through the AT-SPI accessibility bus, as an assistive
tool would: controls are found by role and accessible name, pressed through their action and
typed into through their editable text."""

import os
import signal
import subprocess
import time

import pyatspi

DEFAULT_LIMIT = 30.0


class JourneyFailure(AssertionError):
    pass


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:  # a node that went away while we looked
        return False


def walk(node):
    """Every node under node, breadth first, skipping subtrees that are not shown."""
    queue = [node]
    while queue:
        current = queue.pop(0)
        yield current
        try:
            children = list(current)
        except Exception:
            continue
        queue.extend(child for child in children if child is not None and showing(child))


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except Exception:
        return ""


def describe(node):
    return "%s %r" % (node.getRoleName(), node.name)


class Veyra:
    """One run of the veyra executable, found on the desktop once its window appears."""

    def __init__(self, exe, env, log_path):
        self.exe = exe
        self.log_path = log_path
        self.log = open(log_path, "ab")
        self.process = subprocess.Popen([exe], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.app = self.wait_for(self._find_app, "the veyra application on the desktop")

    def _find_app(self):
        if self.process.poll() is not None:
            raise JourneyFailure("veyra exited early with status %s; its last lines:\n%s"
                                 % (self.process.returncode, self.log_tail()))
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "veyra" and self._is_ours(app):
                for window in app:
                    if window is not None and showing(window):
                        return app
        return None

    def log_tail(self, lines=40):
        """The end of this run's console output, for a failure report."""
        self.log.flush()
        try:
            with open(self.log_path, "rb") as log:
                tail = log.read().decode("utf-8", "replace").splitlines()[-lines:]
        except OSError:
            return "(no log)"
        return "\n".join(tail)

    def _is_ours(self, app):
        """Whether app is this run's process (another copy may be on the bus too)."""
        try:
            return app.get_process_id() == self.process.pid
        except Exception:
            return True

    @staticmethod
    def wait_for(probe, what, limit=DEFAULT_LIMIT):
        deadline = time.monotonic() + limit
        while True:
            found = probe()
            if found:
                return found
            if time.monotonic() > deadline:
                raise JourneyFailure("gave up after %.0f s waiting for %s" % (limit, what))
            time.sleep(0.2)

    def nodes(self):
        for window in self.app:
            if window is not None and showing(window):
                yield from walk(window)

    def find(self, name=None, role=None, contains=None, limit=DEFAULT_LIMIT):
        """The first shown node with that accessible name (or whose name contains the text) and
        role name ("push button", "text", "label", ...)."""

        def matches(node):
            if role is not None and node.getRoleName() != role:
                return False
            if name is not None and node.name != name:
                return False
            return contains is None or contains in node.name or contains in text_of(node)

        def probe():
            for node in self.nodes():
                try:
                    if matches(node):
                        return node
                except Exception:  # the node went away while we looked: look again
                    continue
            return None

        what = "%s named %r" % (role or "a node", name if name is not None else contains)
        return self.wait_for(probe, what, limit)

    def absent(self, name, role=None, limit=DEFAULT_LIMIT):
        def probe():
            for node in self.nodes():
                try:
                    if node.name == name and (role is None or node.getRoleName() == role):
                        return False
                except Exception:
                    continue
            return True

        self.wait_for(probe, "%r to go away" % name, limit)

    def press(self, name, role="push button", limit=DEFAULT_LIMIT):
        node = self.find(name=name, role=role, limit=limit)
        action = node.queryAction()
        for index in range(action.nActions):
            if action.getName(index) in ("Press", "press", "click", "Click", "SetFocus") and index == 0:
                break
        action.doAction(0)
        return node

    def press_beside(self, title, name, role="push button", limit=DEFAULT_LIMIT):
        """Presses the control of that name that sits in the same panel as the text title (a
        dialog's button when the page behind has a button of the same name)."""
        label = self.find(name=title, limit=limit)
        panel = label.parent

        def probe():
            for node in walk(panel):
                try:
                    if node.name == name and node.getRoleName() == role:
                        return node
                except Exception:
                    continue
            return None

        node = self.wait_for(probe, "%s named %r beside %r" % (role, name, title), limit)
        node.queryAction().doAction(0)
        return node

    def type_into(self, name, text, role=None, limit=DEFAULT_LIMIT):
        node = self.find(name=name, role=role, limit=limit)
        node.queryEditableText().setTextContents(text)
        return node

    def dump(self):
        lines = []
        for node in self.nodes():
            try:
                lines.append(describe(node))
            except Exception:
                continue
        return "\n".join(lines)

    def terminate(self, sig=signal.SIGTERM, limit=15.0):
        if self.process.poll() is None:
            self.process.send_signal(sig)
            try:
                self.process.wait(timeout=limit)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                raise JourneyFailure("veyra did not end within %.0f s of signal %d" % (limit, sig))
        self.log.close()
        return self.process.returncode


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
