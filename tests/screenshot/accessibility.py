#!/usr/bin/env python3
"""The window as a screen reader reaches it: through the desktop's
accessibility bus (AT-SPI) alone, with no coordinates and no keys.

Starts a virtual X server and the window program on it with its
accessibility bridge on, finds the input boxes by their names, types a
design, presses "Считать!" and reads the total, the table's first row and
the warnings line back by their names; then opens Design, "Solve for a
target..." through the menu, fills the dialog's fields by name, solves,
reads the answer and has the window use it.

Usage, with Debian's Python (python3-pyatspi) inside a session bus of its
own, which starts the accessibility bus (at-spi2-core) on demand:
    dbus-run-session -- /usr/bin/python3 accessibility.py PROGRAM

The expected numbers are worked by hand from the stored design: its total
0.02944 is the README's; with the largest diameter equal to the median the
one row counts half the particles (R = dR = 0.5), so the row's fractional
efficiency is 2 x 0.02944, and eta = 1 - exp(-W L / (H VG)) gives the rest.
"""

import math
import os
import re
import subprocess
import sys
import tempfile
import time


class Failure(Exception):
    pass


def log(text):
    print("accessibility: " + text, flush=True)


def wait_for(what, probe, seconds, on_wait=None):
    """Polls probe() until it gives something true; fails naming what."""
    end = time.monotonic() + seconds
    while True:
        if on_wait:
            on_wait()
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("gave up after %d s waiting for %s" % (seconds, what))
        time.sleep(0.1)


# The stored design, as README's inputs table names the boxes, with the
# length doubled: every box is typed, so each must be found by its name.
DESIGN = [
    ("Медианный диаметр dmed", "2"),
    ("Среднекв. отклонение sigma", "2"),
    ("Максимальный диаметр dmax", "2"),
    ("Шаг счета delta", "2"),
    ("Точность вывода диаметра", "2"),
    ("Точность вывода плотн. вероятн.", "5"),
    ("Точность вывода прохода и доли", "5"),
    ("Допускаемая погрешн. подсчета интегралов", "50"),
    ("Длина активной области L", "30"),
    ("Расстояние между электродами H", "0.5"),
    ("Вязкость газа m", "1.75"),
    ("Понижающий коэффициент скорости Kw", "0.5"),
    ("Скорость газа VG", "1"),
    ("Напряженность E", "100"),
]
# Units a caption leaves out, as the descriptions give them.
DESCRIPTIONS = {
    "Медианный диаметр dmed": "в мкм",
    "Длина активной области L": "в м",
    "Скорость газа VG": "в м/с",
    "Напряженность E": "в кВ/м",
    "Понижающий коэффициент скорости Kw": "безразмерная величина",
}
TOTAL = "Общая эффективность электрофильтра"
SOLVE_TITLE = "Подбор значения по цели"
CONVERGE = "Сходимость: подобрать dmax и шаг, ответ с границей погрешности"
TABLE = "Таблица результатов"
WARNINGS = "Предупреждения"
STORED_TOTAL = 0.02944  # README: the stored design's total efficiency
# The fractional efficiency of the stored design's one row, and its
# exponent W L / (H VG) at L = 15.
STORED_ETA = 2 * STORED_TOTAL
STORED_EXPONENT = -math.log(1 - STORED_ETA)
# The stored total is rounded to five decimals: the row's efficiency is
# known to 1e-5, which moves the numbers below by a little more.
TOLERANCE = 3e-5


def main():
    if len(sys.argv) != 2:
        print("usage: dbus-run-session -- python3 accessibility.py PROGRAM", file=sys.stderr)
        return 2
    program = os.path.realpath(sys.argv[1])
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        raise Failure("no session bus: run the test inside dbus-run-session")

    with tempfile.TemporaryDirectory() as work:
        xvfb_log = open(os.path.join(work, "xvfb.log"), "w+")
        program_log = open(os.path.join(work, "program.log"), "w+")
        xvfb = program_process = None
        try:
            read_end, write_end = os.pipe()
            xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                pass_fds=(write_end,), stdout=xvfb_log, stderr=subprocess.STDOUT)
            os.close(write_end)
            with os.fdopen(read_end) as display:
                number = display.readline().strip()
            if not number:
                raise Failure("Xvfb gave no display")
            os.environ["DISPLAY"] = ":" + number

            env = dict(os.environ)
            env.update(QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            for name in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                         "QT_FONT_DPI", "QT_QPA_PLATFORMTHEME"):
                env.pop(name, None)
            program_process = subprocess.Popen([program], env=env, stdout=program_log, stderr=subprocess.STDOUT)
            run(program_process)
        except Failure:
            for what, output in (("the program's", program_log), ("the X server's", xvfb_log)):
                output.flush()
                output.seek(0)
                sys.stderr.write("accessibility: %s output:\n%s" % (what, output.read()))
            raise
        finally:
            # The program first, then its server.
            for process in (program_process, xvfb):
                if process and process.poll() is None:
                    process.terminate()
                    try:
                        process.wait(10)
                    except subprocess.TimeoutExpired:
                        process.kill()
                        process.wait()
            program_log.close()
            xvfb_log.close()
    log("passed")
    return 0


def run(process):
    try:
        import pyatspi
    except ImportError as e:
        raise Failure("no pyatspi for %s (%s): scripts/setup.sh installs python3-pyatspi" % (sys.executable, e))

    def alive():
        if process.poll() is not None:
            raise Failure("the program ended with status %s" % process.returncode)

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == process.pid:
                return app
        return None

    app = wait_for("the program on the accessibility bus (is at-spi2-core installed?)", application, 60, alive)
    # The title gains its version once the window has started up.
    window = wait_for("the main window", lambda: child(app, pyatspi.ROLE_FRAME, lambda n: n.endswith("v1.5")), 60,
                      alive)
    log("found the window '%s'" % window.name)

    def find(root, role, name, seconds=10):
        return wait_for("a %s named '%s'" % (role_name(role), name), lambda: descendant(root, role, name), seconds,
                        alive)

    # Type the design box by box.
    for name, text in DESIGN:
        box = find(window, pyatspi.ROLE_TEXT, name)
        if not box.queryEditableText().setTextContents(text):
            raise Failure("the box '%s' took no text" % name)
    for name, description in DESCRIPTIONS.items():
        got = find(window, pyatspi.ROLE_TEXT, name).description
        if got != description:
            raise Failure("the box '%s' is described as '%s', not '%s'" % (name, got, description))
    total_box = find(window, pyatspi.ROLE_TEXT, TOTAL)
    if text_of(total_box):
        raise Failure("the total box holds '%s' before any run" % text_of(total_box))
    press(find(window, pyatspi.ROLE_PUSH_BUTTON, "Считать!"))
    total_text = wait_for("a total in '%s'" % TOTAL, lambda: text_of(total_box), 60, alive)
    total = float(total_text)
    log("total %s" % total)
    # The length is doubled: the exponent doubles.
    eta = 1 - math.exp(-2 * STORED_EXPONENT)
    expect_near("the total at L = 30", total, 0.5 * eta)

    table = find(window, pyatspi.ROLE_TABLE, TABLE).queryTable()
    if table.nRows != 1 or table.nColumns != 6:
        raise Failure("the table has %d rows and %d columns, not 1 and 6" % (table.nRows, table.nColumns))
    headers = [table.getColumnHeader(c).name for c in range(6)]
    row = [table.getAccessibleAt(0, c).name.strip() for c in range(6)]
    log("table %s: %s" % (headers, row))
    if not headers[0].startswith("Диаметр") or not headers[5].startswith("Эффект"):
        raise Failure("the table's columns are %s" % headers)
    if row[0] != "2.00":
        raise Failure("the first row's diameter is '%s', not 2.00" % row[0])
    # The density of the log-normal at its median 2 with sigma 2:
    # 1 / (2 ln 2 sqrt(2 pi)) = 0.287769; half the particles lie below it.
    expect_near("f at the median", float(row[1]), 1 / (2 * math.log(2) * math.sqrt(2 * math.pi)))
    expect_near("R at the median", float(row[2]), 0.5)
    expect_near("dR of the first step", float(row[3]), 0.5)
    expect_near("eta of the first step", float(row[5]), eta)

    warnings = find(window, pyatspi.ROLE_LABEL, WARNINGS).description
    log("warnings: %s" % warnings)
    # The table counts the particles up to dmax = dmed: half of them.
    if not re.search(r"\b50(\.0+)? % частиц", warnings) or "dmax" not in warnings:
        raise Failure("the warnings line does not say that half the particles are counted: '%s'" % warnings)

    # Design, "Solve for a target...": the length that brings the total to
    # 0.25 with the same one row, that is eta = 0.5, an exponent of ln 2:
    # L = 15 ln 2 / exponent at 15, about 171.33 m.
    design = find(window, pyatspi.ROLE_MENU_ITEM, "Design")
    press(find(design, pyatspi.ROLE_MENU_ITEM, "Solve for a target..."))
    dialog = wait_for("the solve dialog", lambda: child(app, pyatspi.ROLE_DIALOG, lambda n: n == SOLVE_TITLE), 30,
                      alive)
    log("opened the dialog '%s'" % dialog.name)
    # Qt on Linux names a combo box by the item it shows; its caption labels it.
    chosen = find(dialog, pyatspi.ROLE_COMBO_BOX, "Длина активной области L, м")
    labelled = [r.getTarget(0).name for r in chosen.getRelationSet()
                if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    if labelled != ["Искомая величина:"]:
        raise Failure("the choice of the input is labelled by %s" % labelled)
    target = find(dialog, pyatspi.ROLE_TEXT, "Общая эффективность не ниже")
    if target.description != "доля от 0 до 1":
        raise Failure("the target is described as '%s'" % target.description)
    target.queryEditableText().setTextContents("0.25")
    # A plain solve on the window's texts, without choosing dmax and the step.
    converge = find(dialog, pyatspi.ROLE_CHECK_BOX, CONVERGE)
    if converge.getState().contains(pyatspi.STATE_CHECKED):
        press(converge)
    wait_for("'%s' unchecked" % CONVERGE, lambda: not converge.getState().contains(pyatspi.STATE_CHECKED), 10, alive)
    press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Подобрать"))
    report = find(dialog, pyatspi.ROLE_TEXT, "Ответ")
    answer = wait_for("an answer in 'Ответ'", lambda: text_of(report), 120, alive)
    log("answer: %s" % answer.splitlines()[0])
    found = re.match(r"L = ([0-9.]+) м дает общую эффективность ([0-9.]+)", answer)
    if not found:
        raise Failure("the answer does not give L and its total: '%s'" % answer)
    length, solved_total = float(found.group(1)), float(found.group(2))
    # Four significant digits: the answer lies within one step of the last
    # digit above the exact length.
    exact = 15 * math.log(2) / STORED_EXPONENT
    if not exact - 0.05 <= length <= exact + 0.15:
        raise Failure("the answer L = %s is not the length %.2f rounded up to four digits" % (length, exact))
    if solved_total < 0.25:
        raise Failure("the answer's total %s is below the target 0.25" % solved_total)

    # The window takes the answer and runs it.
    press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Использовать в окне"))
    length_box = find(window, pyatspi.ROLE_TEXT, "Длина активной области L")
    wait_for("the answer in the window's length box", lambda: text_of(length_box) == found.group(1), 30, alive)

    def new_total():
        text = text_of(total_box)
        return text if text and text != total_text else None

    window_total = float(wait_for("a new total in '%s'" % TOTAL, new_total, 60, alive))
    log("the window's total at L = %s: %s" % (found.group(1), window_total))
    if window_total != solved_total:
        raise Failure("the window's total %s differs from the answer's %s" % (window_total, solved_total))
    expect_near("the total at the answer's length", window_total,
                0.5 * (1 - math.exp(-STORED_EXPONENT * length / 15)))


def role_name(role):
    return str(role).replace("ROLE_", "").lower().replace("_", " ")


def child(root, role, test):
    for i in range(root.childCount):
        c = root.getChildAtIndex(i)
        if c is not None and c.getRole() == role and test(c.name or ""):
            return c
    return None


def descendant(root, role, name):
    """The first accessible below root of this role and name, not looking
    into tables (whose cells are many) or lists."""
    import pyatspi
    stack = [root]
    while stack:
        node = stack.pop()
        try:
            if node.getRole() == role and node.name == name:
                return node
            if node is not root and node.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST):
                continue
            stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))
        except Exception:
            continue  # gone while we looked
    return None


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def press(accessible):
    action = accessible.queryAction()
    if not action.doAction(0):
        raise Failure("'%s' could not be pressed" % accessible.name)


def expect_near(what, got, expected):
    if abs(got - expected) > TOLERANCE:
        raise Failure("%s is %s, not %.6f" % (what, got, expected))


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as e:
        print("accessibility: FAILED: %s" % e, file=sys.stderr)
        sys.exit(1)
