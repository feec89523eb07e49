#!/usr/bin/python3
"""How far a window manager lets the real window narrow on each page.

Started by window_room once openbox and the program run. Logs in through the accessibility bus,
then for each page of the menu: opens it from the narrow window (the window keeps its width), widens
the window, and narrows it to 480 pixels through the window manager, which must let it get there.
Prints each page's widths; exits 1 at the first failed check.
Usage: window_room.py ADMIN_NAME ADMIN_PASSWORD PROGRAM_PID
"""
import subprocess
import sys
import time

from bus_walk import Failed, act, check, find, find_application, wait_for

LEAST = 480
WIDE = 1000
HEIGHT = 700
PAGES = ["Tableau de bord", "Produits", "Clients", "Rangs clients", "Fournisseurs",
         "Bon de commande", "Bon d'achat", "Historique des achats", "Bon de vente",
         "Historique des ventes", "Balance de la caisse", "Utilisateurs"]


def xdotool(*arguments):
    return subprocess.run(["xdotool"] + list(arguments), check=True, capture_output=True,
                          text=True).stdout


def first_window(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", pid],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def size(window):
    shell = dict(line.split("=", 1) for line in
                 xdotool("getwindowgeometry", "--shell", window).split() if "=" in line)
    return int(shell["WIDTH"]), int(shell["HEIGHT"])


def settled_size(window, wanted=None, seconds=4):
    """The window's size once the manager and the program are done with it (or it is wanted)."""
    end = time.time() + seconds
    last = None
    while time.time() < end:
        time.sleep(0.25)
        now = size(window)
        if now == wanted or (wanted is None and now == last):
            return now
        last = now
    return size(window)


def narrowed(window):
    """The width the window gets when asked for LEAST."""
    xdotool("windowsize", window, str(LEAST), str(HEIGHT))
    return settled_size(window, (LEAST, HEIGHT))[0]


def main(admin_name, admin_password, pid):
    application = find_application()
    login = wait_for(lambda: find(application, "push button", "Se connecter"), "the login button")
    window = wait_for(lambda: first_window(pid), "the program's window")
    check(narrowed(window) == LEAST, "the login screen lets the window go to %d px" % LEAST)
    find(application, "text").get_editable_text_iface().set_text_contents(admin_name)
    find(application, "password text").get_editable_text_iface().set_text_contents(admin_password)
    act(login, "Press")
    wait_for(lambda: find(application, "push button", "Produits", shown=False), "the menu")
    for page in PAGES:
        before = settled_size(window)[0]
        act(find(application, "push button", page, shown=False), "Press")
        time.sleep(1)
        opened = settled_size(window)[0]
        check(opened == before, "%s opens in a window of %d px without resizing it (%d px)" %
              (page, before, opened))
        xdotool("windowsize", window, str(WIDE), str(HEIGHT))
        settled_size(window, (WIDE, HEIGHT))
        width = narrowed(window)
        check(width == LEAST, "%s lets the window go from %d to %d px (it got %d px)" %
              (page, WIDE, LEAST, width))


if __name__ == "__main__":
    try:
        main(sys.argv[1], sys.argv[2], sys.argv[3])
    except Failed as failure:
        print("FAILED: %s" % failure)
        sys.exit(1)
