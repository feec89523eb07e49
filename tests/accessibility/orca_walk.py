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
keeps the keyboard on top when the program's window is activated behind it. It also walks a
table of forms stop by stop, each stop spoken on its first visit; types a password into both
password fields and selects it, no character of it spoken, carried on the bus or read back; the
page reached after logging in spoken; a list's current row spoken as Tab reaches it; a
drop-down's new choice spoken after Down, in French and in Arabic.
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
    # The list taking the keyboard gives it to its current row.
    tab_to(focus, "", "list item")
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


# --- Every stop spoken on its first visit, passwords never on the bus, choices and rows heard ---

SECRET = "Zq7wKx5m"  # typed into the password fields: no character of it may be spoken or carried
MENU = re.compile(r"^(Réduire le menu|Agrandir le menu|تصغير القائمة|توسيع القائمة)$")
FIRST_VISITS = []  # (form, [(name, role, time the key that reached it was pressed)], time left)
TEXT_EVENTS = []  # (event type, role of its source, text it carries)
SECRET_TYPED = []  # (where, start, end): Orca's speech meanwhile holds no character of SECRET
READ_BACK = []  # (where, what a password field's text interface gives)
CHOICES = {}  # step: a drop-down's choice before and after the arrow key, and when it was left
ROWS = {}  # step: the names of the first two rows of the list that has the keyboard


class OrcaLog:
    """Orca's log as Orca writes it (line by line, orca_launch.py), to wait for what Orca says and
    for Orca to have handled what it was told; the checks read the whole log at the end."""

    def __init__(self, path):
        self.path = path

    def size(self):
        try:
            return os.path.getsize(self.path)
        except OSError:
            return 0

    def said_since(self, offset, text):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                log.seek(offset)
                new = log.read()
        except OSError:
            return False
        return any("SPEECH OUTPUT" in line and text in line for line in new.splitlines())

    def wait_said(self, offset, text, seconds=6):
        """Until Orca says text (it may be busy a while with what came before it)."""
        end = time.time() + seconds
        while time.time() < end:
            pump(0.05)
            if self.said_since(offset, text):
                return True
        return False

    def settle(self, quiet=0.3, longest=5):
        """Until Orca has handled what it was told: its log stands still a moment."""
        end = time.time() + longest
        size, still = -1, time.time()
        while time.time() < end:
            pump(0.05)
            now = self.size()
            if now != size:
                size, still = now, time.time()
            elif time.time() - still >= quiet:
                return


class TextEvents:
    """Every text that the bus's text and name events carry, with the role of their source."""

    def __init__(self):
        self.listener = Atspi.EventListener.new(self.heard)
        for kind in ("object:text-changed", "object:text-selection-changed",
                     "object:property-change:accessible-name",
                     "object:property-change:accessible-value"):
            self.listener.register(kind)

    def heard(self, event):
        data = event.any_data if isinstance(event.any_data, str) else ""
        TEXT_EVENTS.append((event.type, role_of(event.source), data))


def stop_of(focus):
    return (name_of(focus.node), role_of(focus.node))


def press(application, role, pattern):
    """A control pressed through its accessible action, as a screen reader's command does: the
    way to a page without Tabbing through the menu."""
    node = find(application, role, pattern)
    if node is None:
        raise Failed("no %s %r to press" % (role, pattern))
    node.get_action_iface().do_action(0)


def read_back(node):
    """What a field's text interface gives of its whole text, of its first character, word and
    line, and of its selection."""
    given = []
    try:
        text = node.get_text_iface()
        count = text.get_character_count()
        given.append(text.get_text(0, count))
        for granularity in (Atspi.TextGranularity.CHAR, Atspi.TextGranularity.WORD,
                            Atspi.TextGranularity.LINE):
            given.append(text.get_string_at_offset(0, granularity).content)
        if text.get_n_selections() > 0:
            selection = text.get_selection(0)
            given.append(text.get_text(selection.start_offset, selection.end_offset))
    except (GLib.Error, AttributeError) as error:
        given.append("(%s)" % error)
    return given


def type_secret(focus, log, where):
    """SECRET typed into the focused password field, its text selected (Ctrl+A) and read back."""
    start = time.time()
    type_text(SECRET)
    log.settle()
    key("ctrl+a")
    log.settle()
    READ_BACK.append((where, read_back(focus.node)))
    SECRET_TYPED.append((where, start, time.time()))


def mark(label):
    """A step of the walk, marked without a pause: its waits are on Orca's log."""
    STEPS.append((label, time.time()))
    print("--- " + label)


def tab_through(focus, log, form, opened, end=None, limit=40, secret=False, choose=None,
                backwards=False):
    """From the stop the form opened on (opened: when it was asked for, the log's size then; None
    when that stop was visited before), Tab (Shift+Tab) through each stop once, until the first
    comes back (a dialog) or end matches a stop's name or role (a page goes on to the menu),
    waiting at each for Orca to say it. SECRET is typed into a password field when secret; the
    first drop-down's choice is changed with the arrows, as the step choose, when choose names
    one."""
    first = stop_of(focus)
    stops = [first + (opened[0],)] if opened else [("",) + first[1:] + (time.time(),)]
    if opened:
        log.wait_said(opened[1], first[0])
    for _ in range(limit):
        if secret and stops[-1][1] == "password text":
            type_secret(focus, log, form)
        if choose and stops[-1][1] == "combo box":
            choose_with_arrows(focus, log, choose)
            choose = None
        before = focus.node
        offset = log.size()
        pressed = time.time()
        key("shift+Tab" if backwards else "Tab")
        wait_for(lambda: focus.node is not before, "%s: the stop after %r" % (form, stops[-1][0]), 5)
        stop = stop_of(focus)
        if stop == first or (end and (re.search(end, stop[0]) or re.search(end, stop[1]))):
            break
        stops.append(stop + (pressed,))
        if stop[0]:
            log.wait_said(offset, stop[0])
        else:
            log.settle()
    else:
        raise Failed("%s: Tab never came back to its first stop %r" % (form, first))
    FIRST_VISITS.append((form, stops, time.time()))


def opening(log):
    return (time.time(), log.size())


def login_screen_stops(application, focus, log):
    """The login screen walked stop by stop, SECRET typed into its password field and wiped."""
    step("the login screen's stops")
    wait_for(lambda: find(application, "push button", "^Se connecter$"), "the login screen")
    log.settle()
    opened = opening(log)
    tab_to(focus, "identifiant", "text")
    tab_through(focus, log, "login", opened, secret=True)
    tab_to(focus, "mot de passe", "password text")
    key("ctrl+a", "BackSpace")
    tab_to(focus, "^Se connecter$", "push button")
    log.settle()


def the_page_after_login(focus):
    """After logging in, the keyboard is on the page reached, not on the login's hidden fields nor
    on the menu."""
    wait_for(lambda: role_of(focus.node) not in ("", "password text")
             and not MENU.search(name_of(focus.node)), "the keyboard on the page reached")
    check(True, "after logging in the keyboard is on %s" % focus.describe())


def go_to(application, log, menu_entry, shown_role, shown):
    """The menu's entry pressed, until the page shows a control shown_role named shown."""
    press(application, "push button", menu_entry)
    wait_for(lambda: find(application, shown_role, shown), "the page with its %r" % shown)


def open_form(application, focus, log, button, shown):
    """The page's button that opens a form pressed by keys, until the form's field named shown is
    on the bus. Answers when the form was asked for."""
    # The page's buttons stand in its bar, before its body: Shift+Tab reaches them first.
    tab_to(focus, button, "push button", backwards=True)
    opened = opening(log)
    key("Return")
    wait_for(lambda: find(application, "text", shown) or find(application, "combo box", shown),
             "the form's %r" % shown)
    return opened


def close_form(application, focus, log):
    key("Escape")
    wait_for(lambda: find(application, "dialog", ".") is None, "the form closed")


def walk_form(application, focus, log, form, button, shown, **options):
    mark("first visits: the %s form" % form)
    opened = open_form(application, focus, log, button, shown)
    tab_through(focus, log, form, opened, **options)
    close_form(application, focus, log)


def value_of(node):
    try:
        text = node.get_text_iface()
        return text.get_text(0, text.get_character_count())
    except (GLib.Error, AttributeError):
        return ""


def choose_with_arrows(focus, log, label):
    """The focused drop-down's choice changed with Down (Up at its last choice)."""
    box = focus.node
    before = value_of(box)
    mark(label)
    key("Down")
    log.settle()
    if value_of(box) == before:
        key("Up")
        log.settle()
    CHOICES[label] = (before, value_of(box), time.time())


def list_rows(application, focus, log, label):
    """Tab to the page's list, whose current row takes the keyboard: the first two rows' names
    kept as the step's."""
    mark(label)
    tab_to(focus, "", "list item")
    log.settle()
    names = []
    try:
        rows = focus.node.get_parent()
        for index in range(min(2, rows.get_child_count())):
            names.append(rows.get_child_at_index(index).get_name())
    except GLib.Error:
        pass
    ROWS[label] = names


def walk_forms(application, focus, log):
    """Each form of the table opened and walked stop by stop, the new choice of three drop-downs
    said after Down, and a list of one row and one of three saying their current row."""
    for voucher, entry, choice in (
            ("point of sale", "^Bon de vente$", "the sale's client after Down (French)"),
            ("purchase voucher", "^Bon d'achat$", "the purchase's supplier after Down (French)")):
        # The voucher opens on its scan field: its stops after it, up to the menu, then those
        # before it back to its tabs.
        mark("first visits: the " + voucher)
        opened = opening(log)
        go_to(application, log, entry, "text", "scanner")
        wait_for(lambda: "scanner" in name_of(focus.node), "the scan field with the keyboard")
        tab_through(focus, log, voucher, opened, end=MENU)
        press(application, "push button", entry)
        wait_for(lambda: "scanner" in name_of(focus.node), "the scan field again")
        log.settle()
        tab_through(focus, log, voucher + ", backwards", None, backwards=True, choose=choice,
                    end=r"^(page tab|Ouvrir un autre .*|Passer l'interface .*|Déconnexion)$")

    go_to(application, log, "^Produits$", "list item", "Sucre")
    walk_form(application, focus, log, "product", "^Ajouter un produit$", "^Code")
    list_rows(application, focus, log, "a list of three rows")
    mark("the list's second row")
    key("Down")
    log.settle()

    go_to(application, log, "^Clients$", "list item", "Karim")
    walk_form(application, focus, log, "client", "^Ajouter un client$", "^Nom",
              choose="the client's rank after Down (French)")
    list_rows(application, focus, log, "a list of one row")
    mark("first visits: the statement")
    opened = opening(log)
    row_action(focus, "^Historique et versements$")
    wait_for(lambda: find(application, "text", r"^Montant"), "the statement")
    tab_through(focus, log, "statement", opened)
    close_form(application, focus, log)

    go_to(application, log, "^Fournisseurs$", "push button", "^Ajouter un fournisseur$")
    walk_form(application, focus, log, "supplier", "^Ajouter un fournisseur$", "^Nom")
    go_to(application, log, "^Utilisateurs$", "push button", "^Ajouter un utilisateur$")
    walk_form(application, focus, log, "user", "^Ajouter un utilisateur$", "utilisateur",
              secret=True)
    go_to(application, log, "^Balance de la caisse$", "push button", "^Ajouter une charge$")
    walk_form(application, focus, log, "charge", "^Ajouter une charge$", "^Montant")
    walk_form(application, focus, log, "cash count", "^Ajuster la caisse$", "compté")


def choices_in_arabic(application, focus, log):
    """The new choice of the sale's client, the purchase's supplier and a client's rank said as
    the arrows change it, on the Arabic screens."""
    for entry, label in (("^وصل بيع$", "the sale's client after Down (Arabic)"),
                         ("^وصل شراء$", "the purchase's supplier after Down (Arabic)")):
        go_to(application, log, entry, "text", "الماسح")
        wait_for(lambda: "الماسح" in name_of(focus.node), "the scan field with the keyboard")
        tab_to(focus, "", "combo box", backwards=True)
        choose_with_arrows(focus, log, label)
    go_to(application, log, "^الزبائن$", "push button", "^إضافة زبون$")
    open_form(application, focus, log, "^إضافة زبون$", ".")
    tab_to(focus, "", "combo box")
    choose_with_arrows(focus, log, "the client's rank after Down (Arabic)")
    close_form(application, focus, log)


def first_visit_failures(said):
    """Each stop of the forms walked whose name Orca did not say between the key that reached it
    and the next key."""
    failures = []
    for form, stops, left in FIRST_VISITS:
        for index, (name, role, start) in enumerate(stops):
            until = stops[index + 1][2] if index + 1 < len(stops) else left
            if name and not any(start <= moment < until and name in text for moment, text in said):
                failures.append("%s: %s %r" % (form, role, name))
    return failures


def secret_failures(said, admin_password):
    """What gave a password away: a text event carrying a character of it, Orca saying one, a text
    interface giving one."""
    failures = []
    pieces = {secret[i:i + 4] for secret in (SECRET, admin_password)
              for i in range(len(secret) - 3)}
    for kind, role, data in TEXT_EVENTS:
        if role == "password text" and data.strip("*"):
            failures.append("%s of a password field carries %r" % (kind, data))
        elif any(piece in data for piece in pieces):
            failures.append("%s of a %s carries a piece of a password: %r" % (kind, role, data))
    for where, start, end in SECRET_TYPED:
        for moment, text in said:
            characters = [word for word in re.findall(r"\w+", text) if len(word) == 1]
            if start <= moment <= end + 2 and (any(c in SECRET for c in characters) or
                                               any(SECRET[i:i + 2] in text
                                                   for i in range(len(SECRET) - 1))):
                failures.append("%s: Orca said %r" % (where, text))
    for where, given in READ_BACK:
        failures += ["%s: the password field's text interface gives %r" % (where, text)
                     for text in given if text.strip("*") and not text.startswith("(")]
    return failures


def rows_and_choices_failures(said, starts):
    """The rows and choices said in their steps: a list's current row as Tab reaches it, the
    second row after Down, a drop-down's new choice after the arrow key."""
    failures = []

    def said_in(label, text, until=None):
        text = " ".join(text.split())
        if until is None:
            ends = sorted(moment for moment in starts.values() if moment > starts[label])
            until = ends[0] if ends else float("inf")
        return any(starts[label] <= moment < until and text in spoken_text
                   for moment, spoken_text in said)

    for label in ("a list of one row", "a list of three rows"):
        names = ROWS.get(label, [])
        if not names or not said_in(label, names[0]):
            failures.append("%s: its current row %r is not said" % (label, names[:1]))
    names = ROWS.get("a list of three rows", [])
    if len(names) < 2 or not said_in("the list's second row", names[1]):
        failures.append("the list's second row is not said after Down (rows: %r)" % names)
    for label, (before, after, until) in CHOICES.items():
        if not after or after == before:
            failures.append("%s: the arrow keys left the choice at %r" % (label, before))
        elif not said_in(label, after, until):
            failures.append("%s: the new choice %r is not said" % (label, after))
    return failures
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
    log = OrcaLog(sys.argv[4])
    text_events = TextEvents()  # noqa: F841 (listens while the walk runs)
    login_screen_stops(application, focus, log)

    step("login")
    wait_for(lambda: find(application, "push button", "^Se connecter$"), "the login screen")
    pump(3)
    log.settle()  # a busy Orca has said what shows before it goes
    tab_to(focus, "identifiant", "text")
    pump(0.8)
    type_text(admin_name)
    tab_to(focus, "mot de passe", "password text")
    pump(0.8)
    type_text(admin_password)
    log.settle()  # Orca says a star for each character while the field has the keyboard
    key("Return")
    wait_for(lambda: find(application, "push button", "^Bon de vente$"), "the side menu", 30)
    pump(1)
    the_page_after_login(focus)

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
    log.settle()  # a busy Orca has said what shows before it goes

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
    log.settle()  # a busy Orca has said what shows before it goes
    key("Escape")
    pump(1)

    step("the client statement")
    open_page(application, focus, "^Clients$", "Karim")
    row_action(focus, "^Historique et versements$")
    wait_for(lambda: find(application, "text", r"^Montant"), "the statement")
    pump(3)
    log.settle()  # a busy Orca has said what shows before it goes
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
    log.settle()  # a busy Orca has said what shows before it goes
    key("Escape")
    pump(1)

    walk_forms(application, focus, log)
    refused_save(application, focus)

    step("a live switch to Arabic")
    tab_to(focus, "^Passer l'interface en arabe$", "push button", backwards=True)
    key("Return")
    wait_for(lambda: find(application, "push button", "^تحويل الواجهة إلى الفرنسية$"), "Arabic")
    pump(3)
    log.settle()  # a busy Orca has said what shows before it goes
    for _ in range(4):
        key("Tab")
        pump(0.6)
    choices_in_arabic(application, focus, log)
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
        ("login", "the page reached after logging in", lambda t: "Tableau de bord" in t),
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
        missed = first_visit_failures(said)
        check(not missed, "Orca says every stop of the forms on its first visit %s" % missed)
        check(FIRST_VISITS, "the forms were walked")
        leaks = secret_failures(said, admin_password)
        check(not leaks, "no password reaches the bus or Orca's speech %s" % leaks)
        unheard = rows_and_choices_failures(said, starts)
        check(not unheard, "lists say their current row, drop-downs their new choice %s" % unheard)
        check_heard_as_they_happen(said, starts)
    except Failed as error:
        print("FAILED: " + str(error))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
