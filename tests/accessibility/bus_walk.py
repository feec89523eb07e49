#!/usr/bin/python3
"""The running program as a screen reader meets it on the accessibility bus (AT-SPI).

Started by bus_walk once the program runs: finds it on the bus and walks its tree of accessible
objects, acting only as a screen reader's user can (pressing buttons, setting a field's text, keys
typed on the display). Checks that the login screen's controls are named in the current language,
French then Arabic; that after logging in, the point of sale's scan field has the keyboard and its
client, payment and save controls are named, in Arabic too after a live switch of language, each
name and description that a switch changes announced by its change event; and
that the confirmation dialogs (closing a sale that has lines, deleting a product from its row's
action) appear as dialogs with their text and buttons.
Prints what it read; exits 1 on the first failed check.
Usage: bus_walk.py ADMIN_NAME ADMIN_PASSWORD
"""
import re
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The action interface's getters are deprecated in favour of ones that this version lacks.
warnings.simplefilter("ignore", DeprecationWarning)

ARABIC = re.compile("[\u0600-\u06ff]")
LATIN = re.compile("[A-Za-zÀ-ÿ]")


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)
    print("ok  " + message)


def wait_for(find, what, seconds=20):
    """find()'s answer once it is not None, asked again until then."""
    end = time.time() + seconds
    while True:
        try:
            found = find()
        except gi.repository.GLib.Error:
            found = None  # an object that went away while it was read
        if found is not None:
            return found
        if time.time() > end:
            raise Failed("not found within %d s: %s" % (seconds, what))
        time.sleep(0.2)


def nodes(node):
    """The node and everything under it, depth first, in the order of the tree."""
    yield node
    try:
        count = node.get_child_count()
    except gi.repository.GLib.Error:
        return
    for index in range(count):
        child = node.get_child_at_index(index)
        if child is not None:
            yield from nodes(child)


def states(node):
    return node.get_state_set()


def showing(node):
    return states(node).contains(Atspi.StateType.SHOWING)


def focusable(node):
    return states(node).contains(Atspi.StateType.FOCUSABLE)


def actions(node):
    action = node.get_action_iface()
    if action is None:
        return []
    return [action.get_action_name(i) for i in range(action.get_n_actions())]


def act(node, name, opens_dialog=False):
    """Runs the node's action. One that opens a dialog may answer only once the dialog has closed
    (the program waits in the dialog): the call's missing answer is then no failure."""
    action = node.get_action_iface()
    for index in range(action.get_n_actions()):
        if action.get_action_name(index) == name:
            try:
                action.do_action(index)
            except gi.repository.GLib.Error:
                if not opens_dialog:
                    raise
                print("    (no answer to %r while its dialog is open)" % name)
            return
    raise Failed("%r has no action %r" % (node.get_name(), name))


def find(root, role, name=None, pattern=None, shown=True):
    for node in nodes(root):
        try:
            if node.get_role_name() != role or (shown and not showing(node)):
                continue
            text = node.get_name()
        except gi.repository.GLib.Error:
            continue
        if (name is None or text == name) and (pattern is None or re.search(pattern, text)):
            return node
    return None


def describe(node):
    extra = []
    description = node.get_description()
    if description and description != node.get_name():
        extra.append("description %r" % description)
    if states(node).contains(Atspi.StateType.FOCUSED):
        extra.append("focused")
    if actions(node) and actions(node) != ["SetFocus"]:
        extra.append("actions %s" % ", ".join(a for a in actions(node) if a != "SetFocus"))
    return "%s %r%s" % (node.get_role_name(), node.get_name(),
                        "; " + "; ".join(extra) if extra else "")


def print_controls(title, root):
    """What a screen reader finds to tab to, in the order of the tree."""
    print("--- %s" % title)
    for node in nodes(root):
        if showing(node) and focusable(node):
            print("    " + describe(node))


def named_in_language(root, language, other_language_button):
    """Every control that takes the keyboard has a name, in the language shown."""
    for node in nodes(root):
        if not (showing(node) and focusable(node)) or node.get_role_name() in ("filler", "frame"):
            continue
        name = node.get_name()
        check(name.strip() != "", "%s is named (%s)" % (describe(node), language))
        if name == other_language_button:
            continue
        if language == "ar":
            check(ARABIC.search(name), "%r is in Arabic" % name)
        else:
            check(not ARABIC.search(name), "%r is in French" % name)


def find_application(seconds=30):
    def search():
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(index)
            if application is not None and application.get_name() == "velmoran":
                return application
        return None

    return wait_for(search, "the program on the accessibility bus", seconds)


def press_key(keysym):
    Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)


def dialog_of(application):
    """The dialog or alert shown over the window, as the program's own child."""
    for index in range(application.get_child_count()):
        child = application.get_child_at_index(index)
        if child is not None and child.get_role_name() in ("dialog", "alert") and showing(child):
            return child
    return None


def check_confirmation(application, text, buttons, answer):
    dialog = wait_for(lambda: dialog_of(application), "a confirmation dialog")
    print("--- the confirmation dialog: %s %r, description %r" % (
        dialog.get_role_name(), dialog.get_name(), dialog.get_description()))
    for node in nodes(dialog):
        if node.get_role_name() in ("label", "push button") and showing(node):
            print("    " + describe(node))
    said = " ".join(n.get_name() + " " + n.get_description() for n in nodes(dialog))
    check(text in said, "the dialog (%s %r) says %r" % (dialog.get_role_name(), dialog.get_name(),
                                                          text))
    for button in buttons:
        check(find(dialog, "push button", button) is not None,
              "the dialog has the button %r" % button)
    act(find(dialog, "push button", answer), "Press")
    wait_for(lambda: None if dialog_of(application) else True, "the dialog closed")
    check(True, "%r closed the dialog" % answer)


def spoken_texts(root):
    """(role, name, description) of each shown object, as a screen reader last read them."""
    texts = []
    for node in nodes(root):
        try:
            if showing(node):
                texts.append((node, node.get_role_name(), node.get_name(),
                              node.get_description()))
        except gi.repository.GLib.Error:
            continue
    return texts


def switch_language(application, button, answer):
    """Presses the language button and waits for answer (a control of the other language); every
    name and description that the switch changed must have sent its change event, which a running
    screen reader needs to drop the old language."""
    before = spoken_texts(application)
    heard = {"name": set(), "description": set()}

    def record(event):
        kind = "name" if event.type.endswith("accessible-name") else "description"
        try:
            source = event.source
            text = source.get_name() if kind == "name" else source.get_description()
            heard[kind].add((source.get_role_name(), text))
        except gi.repository.GLib.Error:
            pass

    listener = Atspi.EventListener.new(record)
    listener.register("object:property-change:accessible-name")
    listener.register("object:property-change:accessible-description")
    act(find(application, "push button", button), "Press")
    context = GLib.MainContext.default()
    end = time.time() + 20
    while find(application, "push button", answer) is None and time.time() < end:
        time.sleep(0.1)
    end = time.time() + 2
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.05)
    listener.deregister("object:property-change:accessible-name")
    listener.deregister("object:property-change:accessible-description")
    silent = []
    for node, role, name, description in before:
        try:
            if states(node).contains(Atspi.StateType.DEFUNCT) or not showing(node):
                continue  # gone with the switch (a rebuilt tab of a sale)
            # The rows of a drop-down's list are read afresh when it opens: its value speaks now.
            parent = node.get_parent()
            if parent is not None and parent.get_parent() is not None and \
                    parent.get_parent().get_role_name() == "combo box":
                continue
            now = (node.get_name(), node.get_description())
        except gi.repository.GLib.Error:
            continue
        if now[0] != name and (role, now[0]) not in heard["name"]:
            silent.append("%s %r: name %r without its event" % (role, name, now[0]))
        if now[1] != description and (role, now[1]) not in heard["description"]:
            silent.append("%s %r: description %r -> %r without its event"
                          % (role, name, description, now[1]))
    check(not silent, "every name and description the switch changed sent its event%s"
          % "".join("\n    " + line for line in silent))


def walk(admin_name, admin_password):
    application = find_application()
    login = wait_for(lambda: find(application, "push button", "Se connecter"), "the login button")
    print_controls("login screen, French", application)
    # The language button shows the other language's name and says what it does.
    named_in_language(application, "fr", "Passer l'interface en arabe")
    check(find(application, "text") is not None, "the login screen has a name field")
    check(find(application, "password text") is not None, "the login screen has a password field")

    switch_language(application, "Passer l'interface en arabe", "تسجيل الدخول")
    print_controls("login screen, Arabic", application)
    named_in_language(application, "ar", "تحويل الواجهة إلى الفرنسية")
    switch_language(application, "تحويل الواجهة إلى الفرنسية", "Se connecter")
    login = wait_for(lambda: find(application, "push button", "Se connecter"), "French again")

    find(application, "text").get_editable_text_iface().set_text_contents(admin_name)
    find(application, "password text").get_editable_text_iface().set_text_contents(admin_password)
    act(login, "Press")
    sale = wait_for(lambda: find(application, "push button", "Bon de vente"), "the side menu", 30)
    act(sale, "Press")
    save = wait_for(lambda: find(application, "push button", "Enregistrer"), "the point of sale")
    print_controls("point of sale", application)
    scan = wait_for(
        lambda: next((n for n in nodes(application) if n.get_role_name() == "text" and showing(n)
                      and states(n).contains(Atspi.StateType.FOCUSED)), None),
        "the field that has the keyboard")
    check("scanner" in scan.get_name(), "the scan field has the keyboard and its name: %r"
          % scan.get_name())
    client = find(application, "combo box")
    check(client is not None and client.get_name() != "", "the client is a named list: %r"
          % (client.get_name() if client else None))
    check(save is not None, "the save button is named 'Enregistrer'")

    # A code typed on the display's keyboard as a scanner types it, then Enter: the line appears
    # with its controls named by their line's product.
    for digit in "6130001":
        press_key(ord(digit))
    press_key(0xFF0D)  # Return
    wait_for(lambda: find(application, "text", "Quantité — Huile"), "the scanned product's line")
    for role, name in (("text", "Prix — Huile"), ("push button", "Supprimer — Huile")):
        check(find(application, role, name) is not None, "the line has %s %r" % (role, name))
    print_controls("point of sale with one line", application)
    # The payment shows for a client's sale only (a walk-in client pays the total): named even so.
    payment = find(application, "text", "Versement", shown=False)
    check(payment is not None, "the payment field is named 'Versement'")

    # A live switch of language renames them all, and back.
    controls = [scan, client, save, payment, find(application, "text", "Quantité — Huile"),
                find(application, "text", "Prix — Huile"),
                find(application, "push button", "Supprimer — Huile")]
    switch_language(application, "Passer l'interface en arabe", "تحويل الواجهة إلى الفرنسية")
    for control in controls:
        check(ARABIC.search(control.get_name()), "renamed in Arabic: %s" % describe(control))
    check(states(scan).contains(Atspi.StateType.FOCUSED), "the scan field kept the keyboard")
    act(find(application, "push button", "تحويل الواجهة إلى الفرنسية"), "Press")
    wait_for(lambda: find(application, "push button", "Passer l'interface en arabe"),
             "the point of sale in French")
    for control in controls:
        check(not ARABIC.search(control.get_name()), "renamed in French: %s" % describe(control))

    close = find(application, "push button", pattern="^Fermer ce bon")
    check(close is not None, "the sale's tab has a close button")
    act(close, "Press", opens_dialog=True)
    check_confirmation(application, "Ce bon contient des produits non enregistrés",
                       ["Annuler", "Fermer le bon"], "Annuler")

    act(find(application, "push button", "Produits"), "Press")
    row = wait_for(lambda: find(application, "list item", pattern="Huile"), "the product's row")
    print_controls("products", application)
    check("Supprimer" in actions(row), "the product's row offers %s" % ", ".join(actions(row)))
    act(row, "Supprimer", opens_dialog=True)
    check_confirmation(application, "supprimer le produit", ["Annuler", "Supprimer"], "Annuler")
    check(find(application, "list item", pattern="Huile") is not None, "the product is still there")


def main():
    try:
        walk(sys.argv[1], sys.argv[2])
    except Failed as failure:
        print("FAILED: %s" % failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
