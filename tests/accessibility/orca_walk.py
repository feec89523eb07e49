#!/usr/bin/python3
"""What Orca speaks while a cashier uses the program by keys only.

Started by orca_walk once Orca and the program run. Presses keys on the display (xdotool) as a
blind cashier does, waiting between them for the program's focus (read on the accessibility bus,
never acted on); marks when each step starts. Once done it stops Orca, reads what Orca would have
spoken ("SPEECH OUTPUT" lines of its debug log) and checks each step's speech: the login fields,
the point of sale's line fields and "Enregistrer", the saved dialog and a scan made while it shows
(its line lands in the new sale), the confirmation of closing a sale with lines, the client
statement opening on its amount field, the confirmation of deleting a sale from its detail, a
client form's refused save (its message spoken), a live switch to Arabic (Arabic words, no French
description left) and back (the new language spoken before any other key), and a question that
keeps the keyboard on top when the program's window is activated behind it.
Prints what Orca spoke, step by step; exits 1 at the first failed check.
Usage: orca_walk.py ADMIN_NAME ADMIN_PASSWORD ORCA_PID ORCA_LOG
"""
import datetime
import os
import re
import signal
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from bus_walk import Failed, check, nodes  # noqa: E402

ARABIC = re.compile("[\u0600-\u06ff]")
# French descriptions (tooltips, placeholders) of the screens walked: none may be spoken once the
# interface is in Arabic.
FRENCH_DESCRIPTIONS = ["Ajuster la caisse", "Actualiser", "Rechercher", "Votre nom",
                       "Passer l'interface"]


class Focus:
    """The object that has the keyboard, as the focus events of the bus tell it."""

    def __init__(self):
        self.node = None
        self.listener = Atspi.EventListener.new(self.heard)
        self.listener.register("object:state-changed:focused")

    def heard(self, event):
        if event.detail1 == 1:
            self.node = event.source

    def describe(self):
        try:
            return "%s %r" % (self.node.get_role_name(), self.node.get_name()) if self.node else "none"
        except GLib.Error:
            return "gone"


def pump(seconds):
    """Lets the bus's events in for a while."""
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(test, what, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        pump(0.1)
        try:
            if test():
                return
        except GLib.Error:
            pass
    raise Failed("not within %d s: %s" % (seconds, what))


STEPS = []


def step(label):
    # Orca speaks a while after the events it hears (longer on a busy machine): a moment for what
    # the step before made it say.
    pump(1)
    STEPS.append((label, time.time()))
    print("--- " + label)


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(names), check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def name_of(node):
    try:
        return node.get_name() if node else ""
    except GLib.Error:
        return ""


def role_of(node):
    try:
        return node.get_role_name() if node else ""
    except GLib.Error:
        return ""


def tab_to(focus, pattern, role=None, limit=40, backwards=False):
    """Tab (Shift+Tab) until the focus is on a control whose name matches pattern."""
    for _ in range(limit):
        if re.search(pattern, name_of(focus.node)) and (role is None or role_of(focus.node) == role):
            return
        key("shift+Tab" if backwards else "Tab")
        pump(0.25)
    raise Failed("Tab never reached %r (last: %s)" % (pattern, focus.describe()))


def open_page(application, focus, menu_entry, row, backwards=False):
    """The menu's entry pressed with Enter, and the keyboard on the first row of its list once row
    shows in it."""
    tab_to(focus, menu_entry, "push button", backwards=backwards)
    key("Return")
    wait_for(lambda: find(application, "list item", row), "the list with %s" % row)
    pump(0.5)
    tab_to(focus, "", "list")
    key("Home")
    pump(0.5)


def row_action(focus, pattern):
    """The focused row's actions menu (Shift+F10), its item matching pattern chosen with the arrows
    and Enter."""
    key("shift+F10")
    pump(0.8)
    for _ in range(6):
        if role_of(focus.node) == "menu item" and re.search(pattern, name_of(focus.node)):
            key("Return")
            return
        key("Down")
        pump(0.5)
    raise Failed("the row's menu has no %r (last: %s)" % (pattern, focus.describe()))


def find(root, role, pattern):
    for node in nodes(root):
        try:
            if (node.get_role_name() == role and re.search(pattern, node.get_name())
                    and node.get_state_set().contains(Atspi.StateType.SHOWING)):
                return node
        except GLib.Error:
            continue
    return None


def find_application(name, seconds=30):
    def search():
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(index)
            if application is not None and application.get_name() == name:
                return application
        return None

    end = time.time() + seconds
    while time.time() < end:
        found = search()
        if found is not None:
            return found
        time.sleep(0.2)
    raise Failed("%s is not on the accessibility bus" % name)


# ---- A form's refusal and a live switch, heard as they happen -------------------------------------

def refused_save(application, focus):
    """A new client saved without a name: the form's red message is spoken, the keyboard staying on
    "Enregistrer"."""
    tab_to(focus, "^Clients$", "push button", backwards=True)
    key("Return")
    wait_for(lambda: find(application, "list item", "Karim"), "the clients")
    tab_to(focus, "^Ajouter un client$", "push button")
    key("Return")
    wait_for(lambda: find(application, "push button", "^Enregistrer$"), "the client form")
    pump(1)
    tab_to(focus, "^Enregistrer$", "push button")
    pump(0.8)
    step("a refused save")
    key("Return")
    pump(3)
    key("Escape")
    pump(1)


def switch_heard_at_once(application, focus):
    """Back to French from the Arabic screen: the switch is spoken before any other key."""
    tab_to(focus, "^تحويل الواجهة إلى الفرنسية$", "push button", backwards=True)
    pump(0.8)
    step("a live switch heard at once")
    key("Return")
    wait_for(lambda: find(application, "push button", "^Passer l'interface en arabe$"), "French")
    pump(3)


def window_named(name):
    """The window manager's window of that title (the program's own is "velmoran")."""
    listed = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True,
                            text=True).stdout
    for window in re.findall(r"0x[0-9a-f]+", listed):
        title = subprocess.run(["xdotool", "getwindowname", str(int(window, 16))],
                               capture_output=True, text=True).stdout.strip()
        if title == name:
            return str(int(window, 16))
    raise Failed("no window %r" % name)


def question_stays_on_top(application, focus):
    """The close confirmation (a dialog that closes at a click outside, owned by no window) with the
    program's window activated behind it (Alt+Tab, its title bar): the question keeps the keyboard,
    on top."""
    tab_to(focus, "^Bon de vente$", "push button", backwards=True)
    key("Return")
    wait_for(lambda: find(application, "text", "Quantité"), "the open sale with its line")
    tab_to(focus, "^Fermer ce bon", "push button", backwards=True)
    key("Return")
    wait_for(lambda: find(application, "push button", "^Fermer le bon$"), "the close confirmation")
    pump(1)
    step("the program's window activated behind a question")
    subprocess.run(["xdotool", "windowactivate", window_named("velmoran")], check=False)
    pump(2)
    active = subprocess.run(["xdotool", "getactivewindow", "getwindowname"], capture_output=True,
                            text=True).stdout.strip()
    check(find(application, "push button", "^Fermer le bon$") is not None and active != "velmoran"
          and role_of(focus.node) == "push button"
          and re.search("^(Annuler|Fermer le bon)$", name_of(focus.node)),
          "the question keeps the keyboard on top (active window %r, focus %s)"
          % (active, focus.describe()))
    key("Escape")
    pump(1)


# What each of those steps makes Orca speak, within the step.
HEARD_AS_THEY_HAPPEN = [
    ("a refused save", "the refusal's message", lambda t: "Le nom du client est obligatoire" in t),
    ("a live switch heard at once", "the new language", lambda t: "Interface en français" in t),
]


def check_heard_as_they_happen(said, starts):
    ends = {label: next((start for _, start in STEPS if start > starts[label]), float("inf"))
            for label, _, _ in HEARD_AS_THEY_HAPPEN}
    for label, what, heard_it in HEARD_AS_THEY_HAPPEN:
        check(any(starts[label] <= moment < ends[label] and heard_it(text) for moment, text in said),
              "Orca speaks %s at %s" % (what, label))

# -------------------------------------------------------------------------------------------------


def walk(admin_name, admin_password):
    find_application("orca")
    application = find_application("velmoran")
    focus = Focus()

    step("login")
    wait_for(lambda: find(application, "push button", "^Se connecter$"), "the login screen")
    pump(3)
    tab_to(focus, "identifiant", "text")
    pump(0.8)
    type_text(admin_name)
    tab_to(focus, "mot de passe", "password text")
    pump(0.8)
    type_text(admin_password)
    key("Return")
    wait_for(lambda: find(application, "push button", "^Bon de vente$"), "the side menu", 30)
    pump(1)

    step("point of sale")
    tab_to(focus, "^Bon de vente$")
    key("Return")
    wait_for(lambda: role_of(focus.node) == "text" and "scanner" in name_of(focus.node),
             "the scan field with the keyboard")
    pump(1)

    step("a scanned line")
    type_text("6130001")
    key("Return")
    wait_for(lambda: find(application, "text", "Quantité"), "the scanned product's line")
    pump(1)

    step("the line's price")
    tab_to(focus, "Prix", "text")
    pump(0.8)
    step("the line's quantity")
    tab_to(focus, "Quantité", "text")
    pump(0.8)

    step("Enregistrer")
    tab_to(focus, "^Enregistrer$", "push button")
    pump(0.8)

    step("the saved dialog")
    key("Return")
    wait_for(lambda: find(application, "push button", "^Nouveau bon de vente$"), "the saved dialog")
    pump(3)

    step("a scan while the saved dialog shows")
    type_text("6130001")
    key("Return")
    wait_for(lambda: find(application, "push button", "^Nouveau bon de vente$") is None,
             "the saved dialog closed")
    wait_for(lambda: find(application, "text", "Quantité"), "the scan's line in the new sale")
    check(True, "the code scanned while the saved dialog showed is a line of the new sale")
    pump(1)

    step("closing a sale with lines")
    tab_to(focus, "^Fermer ce bon", "push button", backwards=True)
    key("Return")
    wait_for(lambda: find(application, "push button", "^Fermer le bon$"), "the close confirmation")
    pump(3)
    key("Escape")
    pump(1)

    step("the client statement")
    open_page(application, focus, "^Clients$", "Karim")
    row_action(focus, "^Historique et versements$")
    wait_for(lambda: find(application, "text", r"^Montant"), "the statement")
    pump(3)
    statement_focus = name_of(focus.node)
    key("Escape")
    pump(1)

    step("deleting a sale")
    open_page(application, focus, "^Historique des ventes$", "BV0000", backwards=True)
    key("Return")  # a sale's row opens its detail
    wait_for(lambda: find(application, "push button", "^Supprimer$"), "the sale's detail")
    pump(1)
    tab_to(focus, "^Supprimer$", "push button")
    key("Return")
    wait_for(lambda: find(application, "push button", "^Annuler$"), "the delete confirmation")
    pump(3)
    key("Escape")
    pump(1)

    refused_save(application, focus)

    step("a live switch to Arabic")
    tab_to(focus, "^Passer l'interface en arabe$", "push button", backwards=True)
    key("Return")
    wait_for(lambda: find(application, "push button", "^تحويل الواجهة إلى الفرنسية$"), "Arabic")
    pump(3)
    for _ in range(4):
        key("Tab")
        pump(0.6)
    switch_heard_at_once(application, focus)
    question_stays_on_top(application, focus)
    step("end")
    return statement_focus


def spoken(log):
    """(time, text) of every line Orca would have spoken."""
    said = []
    day = datetime.date.today()
    # "10:02:03.123456 - SPEECH OUTPUT: 'Enregistrer push button.'{'established': False}": the
    # text between quotes (over several lines for a text of several lines), the voice after it.
    pattern = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*?)' ?(\[?\{[^\n]*\}\]?)?$",
                         re.MULTILINE | re.DOTALL)
    with open(log, encoding="utf-8", errors="replace") as lines:
        text = lines.read()
    for match in pattern.finditer(text):
        hours, minutes, seconds, spoken_text, _ = match.groups()
        moment = datetime.datetime.combine(day, datetime.time()) + datetime.timedelta(
            hours=int(hours), minutes=int(minutes), seconds=float(seconds))
        said.append((moment.timestamp(), " ".join(spoken_text.split())))
    return said


def by_step(said):
    heard = {label: [] for label, _ in STEPS}
    for moment, text in said:
        current = None
        for label, start in STEPS:
            if moment >= start:
                current = label
        # Left out: the keys echoed as they are pressed ("tab", "left shift").
        if current is not None and text and not re.fullmatch(r"((left|right) )?\w+ ?", text):
            heard[current].append(text)
    return heard


def main():
    admin_name, admin_password, orca, log = sys.argv[1:5]
    statement_focus = None
    failure = None
    try:
        statement_focus = walk(admin_name, admin_password)
    except Failed as error:
        failure = str(error)
    # Orca writes its log out as it stops.
    os.kill(int(orca), signal.SIGTERM)
    for _ in range(50):
        try:
            os.kill(int(orca), 0)
        except ProcessLookupError:
            break
        time.sleep(0.1)
    heard = by_step(spoken(log))
    for label, _ in STEPS:
        print("=== Orca at %s:" % label)
        for text in heard[label]:
            print("    " + text)
    if failure:
        print("FAILED: " + failure)
        return 1
    # Orca speaks a while after what it hears (longer on a busy machine): each thing is looked
    # for in what Orca said from its step on.
    expected = [
        ("login", "the name field", lambda t: "identifiant" in t),
        ("login", "the password field", lambda t: "mot de passe" in t),
        ("point of sale", "the scan field", lambda t: "scanner" in t),
        ("the line's price", "the line's price field", lambda t: "Prix" in t),
        ("the line's quantity", "the line's quantity field", lambda t: "Quantité" in t),
        ("Enregistrer", "'Enregistrer'", lambda t: t.startswith("Enregistrer")),
        ("the saved dialog", "the saved dialog", lambda t: "Bon de vente enregistré" in t),
        ("closing a sale with lines", "the close confirmation's question",
         lambda t: "Ce bon contient des produits non enregistrés" in t),
        ("the client statement", "the statement dialog", lambda t: "Historique et versements -" in t),
        ("deleting a sale", "the delete confirmation's question",
         lambda t: "supprimer le bon de vente" in t),
        ("a live switch to Arabic", "Arabic words", lambda t: ARABIC.search(t)),
    ]
    starts = dict(STEPS)
    said = spoken(log)
    try:
        for label, what, heard_it in expected:
            found = next((i for i in range(len(said))
                          if said[i][0] >= starts[label] and heard_it(said[i][1])), None)
            check(found is not None, "Orca speaks %s" % what)
        check(statement_focus.startswith("Montant"),
              "the statement opens on its amount field (focus: %r)" % statement_focus)
        back_to_french = starts.get("a live switch heard at once", float("inf"))
        arabic = [text for moment, text in said[found:] if moment < back_to_french]
        left = [text for text in arabic if any(french in text for french in FRENCH_DESCRIPTIONS)]
        check(not left, "no French description is spoken after the switch %s" % left)
        check_heard_as_they_happen(said, starts)
    except Failed as error:
        print("FAILED: " + str(error))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
