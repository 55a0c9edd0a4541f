#!/usr/bin/env python3
"""Two VARLW processes on one project, driven through the X server as an engineer drives them.

Runs under a window manager on an X server of its own (x_server.py --wm). Keys go through XTEST
(xdotool) to the window that has the keyboard; VARLW writes every box it shows, with its buttons,
and the answer given to it, to its standard error, which is kept in a file per process. The project's files are read from their layouts here: VARLW.dpr (an int32 count
and 260-byte GBK paths) and the .bpj (per tree, items of TABs, GBK text, CR LF and three int32).

Windows A and B open the fixture project (DATA/a.dat, b.dat, c.dat). B adds a data file (y.dat)
through 添加文件到项目 and the file dialog, and A one of its own (x.dat) before B, after B, or none; B saves
the project; then A writes the project's files by one of three paths: its own 储存项目, the save
that follows its run of varl-dd (B saving while the run waits at the program's first question),
or its exit. A is asked about B's file when it has something of its own to write, and the box's
Return answers it; with nothing of its own (it added nothing and ran nothing) it is asked nothing.
What must hold:
  - the question's buttons say what they do, the keeping one first and the default;
  - no box says a data file is gone, and no other box comes up;
  - VARLW.dpr and the .bpj hold every data file either window added, and the .bpj every report
    whose file the run left in RESULT;
  - B's exit afterwards, and a new start, keep them all.
Then what one window did and the other had not seen: A removes c.dat (Delete on its entry in the
file tree) and B, opened before, adds y.dat, or adds c.dat back; and A adds y.dat, which B added:
c.dat stays removed unless B added it after the removal, and A's addition of y.dat says that the
project holds it. Both windows removing different entries of the file tree (data files, reports), in
both orders: the second is asked about the first's file, and Return keeps both removals. A close
of the project answered 储存 and then 取消 at the question about the other window's file keeps the
project open with its work; a window whose trees are what the other wrote asks nothing.

    two_windows_test.py BIN_DIR SOURCE_DIR
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

BIN, SOURCE = sys.argv[1], sys.argv[2]
# How long a window, a box or a file's change may take to come, in seconds (under load).
WAIT = 90
# A menu key is given at most KEY_ATTEMPTS times, each waited for KEY_WAIT seconds but the last.
KEY_ATTEMPTS = 3
KEY_WAIT = 15

THE_OTHER_WRITER = '已被改变'
KEEP_THEIRS, OVERWRITE = '保留另一窗口的项目', '用本窗口的覆盖'
GONE = '已不存在'

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print('FAILED: ' + what, flush=True)
    return condition


def wait_for(condition, what, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError('waited in vain for ' + what)
        time.sleep(0.05)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True).stdout.strip()


# ---- the X server's windows ----

def clients():
    """The top-level windows the window manager keeps (_NET_CLIENT_LIST), as numbers."""
    out = run('xprop', '-root', '_NET_CLIENT_LIST')
    return [int(w, 16) for w in out.split('#', 1)[1].replace(',', ' ').split()] if '#' in out else []


def window_pid(w):
    out = run('xdotool', 'getwindowpid', str(w))
    return int(out) if out.isdigit() else 0


def window_name(w):
    return run('xdotool', 'getwindowname', str(w))


def clients_of(pid):
    return [w for w in clients() if window_pid(w) == pid]


def viewable_of(pid):
    """Every window of the process that is shown, menus included."""
    out = run('xdotool', 'search', '--all', '--onlyvisible', '--pid', str(pid), '')
    return {int(w) for w in out.split()}


def key(*keys):
    subprocess.run(['xdotool', 'key', '--clearmodifiers', *keys], check=True)


def activate(w):
    subprocess.run(['xdotool', 'windowactivate', '--sync', str(w)], capture_output=True)
    wait_for(lambda: run('xdotool', 'getactivewindow') == str(w), 'window %d to have the keyboard' % w)


# ---- the project's files ----

def dpr_entries(folder):
    b = open(os.path.join(folder, 'VARLW.dpr'), 'rb').read()
    n = struct.unpack('<i', b[:4])[0]
    return [b[4 + 260 * i:4 + 260 * (i + 1)].split(b'\0')[0].decode('gbk') for i in range(n)]


def bpj_texts(path):
    """The item texts of the project file's trees, in order."""
    b, at, texts = open(path, 'rb').read(), 0, []
    while at < len(b):
        end = b.find(b'\r\n', at)
        if end < 0:
            break
        line = b[at:end].lstrip(b'\t').decode('gbk')
        at = end + 2
        if line != 'OVER':
            texts.append(line)
            at += 12
    return texts


def run_entries(folder):
    """The tree entries the reports in RESULT stand for: a stage report each, the tendon report."""
    entries = []
    for f in os.listdir(os.path.join(folder, 'RESULT')):
        low = f.lower()
        if low.startswith('dead') and low.endswith('.out') and low[4:-4].isdigit():
            entries.append('施工阶段' + low[4:-4])
        if low == 'tendon.out':
            entries.append('预应力钢筋伸长量')
    return entries


def bpj_bytes(trees):
    """A project file of `trees`, each a list of items (depth, text, image, selected image, data)."""
    out = b''
    for items in trees:
        for depth, text, image, selected, data in items:
            out += b'\t' * depth + text.encode('gbk') + b'\r\n' + struct.pack('<iii', image, selected, data)
        out += b'OVER\r\n'
    return out


# The file tree of the fixture with reports: its rows as the tree shows them, from its root.
CATEGORY, ENTRY = (2, 3, 0xFFFF), (4, 5)
FILE_TREE_WITH_REPORTS = [(0, '数据文件', 0, 0, -1), (1, '原始数据') + CATEGORY,
                          (2, 'a.dat') + ENTRY + (0,), (2, 'b.dat') + ENTRY + (0,), (2, 'c.dat') + ENTRY + (0,),
                          (1, '恒载计算结果') + CATEGORY, (2, '施工阶段1') + ENTRY + (1,), (2, '施工阶段2') + ENTRY + (2,),
                          (1, '活载计算结果') + CATEGORY, (1, '动力计算结果') + CATEGORY, (1, '其余计算结果') + CATEGORY]
ROW = {item[1]: row for row, item in enumerate(FILE_TREE_WITH_REPORTS)}


def fixture(root, reports=False):
    """The project folder root/fix: three data files of the small bridge, VARLW.dpr listing them,
    fix.bpj with three empty trees, path.pth naming a.dat. With `reports`, the reports of stages 1
    and 2 (RESULT/DEAD1.out, DEAD2.out) and a file tree holding them and the data files."""
    d = os.path.join(root, 'fix')
    shutil.rmtree(d, ignore_errors=True)
    for s in ('DATA', 'TEMP', 'RESULT', 'GRAPH'):
        os.makedirs(os.path.join(d, s))
    data = open(os.path.join(SOURCE, 'examples/small-bridge/DATA/small.dat'), 'rb').read()
    files = [os.path.join(d, 'DATA', n) for n in ('a.dat', 'b.dat', 'c.dat')]
    for f in files:
        open(f, 'wb').write(data)
    open(os.path.join(d, 'VARLW.dpr'), 'wb').write(
        struct.pack('<i', 3) + b''.join(f.encode('gbk').ljust(260, b'\0') for f in files))
    open(os.path.join(d, 'fix.bpj'), 'wb').write(b'OVER\r\nOVER\r\nOVER\r\n')
    if reports:
        for n in (1, 2):
            open(os.path.join(d, 'RESULT', 'DEAD%d.out' % n), 'wb').write(b' stage report\r\n')
        open(os.path.join(d, 'fix.bpj'), 'wb').write(bpj_bytes([FILE_TREE_WITH_REPORTS, [], []]))
    open(os.path.join(d, 'path.pth'), 'wb').write(
        ('\n'.join([BIN, d, files[0], '0', '0', '0', '0', '0']) + '\n').encode('gbk'))
    return d


# ---- a VARLW process ----

class Window:
    def __init__(self, name, root, project):
        self.name = name
        # Each start reopens the project the profile names (a normal end writes it back).
        with open(os.path.join(root, 'config/varl/VARLW.ini'), 'w') as f:
            f.write('[setting]\nLastProjectPath=%s\n' % project)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(root, 'config'),
                   XDG_RUNTIME_DIR=os.path.join(root, 'run'), QT_QPA_PLATFORM='xcb')
        env.pop('VARL_ANSWERS', None)
        self.log_file = os.path.join(root, name + '.log')
        with open(self.log_file, 'wb') as log:
            self.process = subprocess.Popen([os.path.join(BIN, 'VARLW')], env=env, stdout=log, stderr=log)
        self.boxes_read = 0
        self.main = wait_for(lambda: next((w for w in clients_of(self.process.pid)
                                           if window_name(w).startswith('VARLW - ')), None),
                             name + "'s window with the project's data file")
        self.boxes_read = 0
        # The splash screen goes a moment after the window comes; a box at the start stays.
        wait_for(lambda: not self.boxes() or self.box_lines(), name + "'s splash screen to go")

    def boxes(self):
        return [w for w in clients_of(self.process.pid) if w != self.main]

    def log_lines(self):
        with open(self.log_file, 'rb') as f:
            return f.read().decode('utf-8', 'replace').splitlines()

    def box_lines(self):
        """The boxes the process has shown so far, as it wrote them: 'VARLW: box [title] text
        {buttons}' (the programs it starts write theirs to the same file under their names)."""
        return [line for line in self.log_lines() if line.startswith('VARLW: box [')]

    def wait_box(self, what):
        """The next box: its window and its line."""
        w = wait_for(lambda: next(iter(self.boxes()), None), self.name + "'s " + what)
        lines = wait_for(lambda: self.box_lines()[self.boxes_read:], self.name + "'s line of its " + what, 10)
        self.boxes_read += 1
        return w, lines[0]

    def menu(self, *keys):
        """Alt+letter opens a menu of the bar; the next keys are given once it is shown."""
        before = viewable_of(self.process.pid)
        # A key pressed while the window manager is still handing the keyboard over can be lost on a
        # loaded machine: the menu key is given again, after the window is made active again, when
        # its menu has not come within a while (its menu shown is what the test waits for).
        for attempt in range(KEY_ATTEMPTS):
            activate(self.main)
            key(keys[0])
            try:
                wait_for(lambda: viewable_of(self.process.pid) - before, self.name + "'s menu " + keys[0],
                         WAIT if attempt == KEY_ATTEMPTS - 1 else KEY_WAIT)
                break
            except TimeoutError:
                if attempt == KEY_ATTEMPTS - 1:
                    raise
        for k in keys[1:]:
            shown = viewable_of(self.process.pid)
            key(k)
            if k != keys[-1]:
                wait_for(lambda: viewable_of(self.process.pid) - shown, self.name + "'s submenu " + k)

    def add_data_file(self, path):
        self.menu('alt+p', 'a')  # 项目 - 添加文件到项目
        dialog = wait_for(lambda: next(iter(self.boxes()), None), self.name + "'s file dialog")
        check('添加文件' in window_name(dialog), 'the file dialog is titled as its command: ' + window_name(dialog))
        activate(dialog)
        subprocess.run(['xdotool', 'type', '--delay', '20', path], check=True)
        key('Return')
        wait_for(lambda: dialog not in clients(), self.name + "'s file dialog to close")

    def save(self):
        self.menu('alt+f', 'e')  # 文件 - 储存项目

    def exit(self):
        self.menu('alt+f', 'x')  # 文件 - 退出VARL

    def answer_other_writer(self):
        """A's question about the other window's project file, answered with Return."""
        w, text = self.wait_box('question about the other window')
        check(THE_OTHER_WRITER in text, self.name + ' asks about the other writer: ' + text)
        buttons = text[text.rfind('{'):]
        check(KEEP_THEIRS in buttons and OVERWRITE in buttons, 'the buttons say what they do: ' + buttons)
        key('Return')
        wait_for(lambda: w not in clients(), 'the question to close')
        answer = wait_for(lambda: [line for line in self.log_lines() if line.startswith('VARLW: answered [')][-1:],
                          "the question's answer")[0]
        check(KEEP_THEIRS in answer, "Return keeps the other window's project: " + answer)

    def exit_and_end(self):
        """Exits; a question about the other window's project file, when it is asked, answered with
        Return. Whether the process ended normally."""
        self.exit()
        wait_for(lambda: self.process.poll() is not None or self.boxes(), self.name + ' to end or ask')
        if self.process.poll() is None:
            self.answer_other_writer()
        return self.ended() == 0

    def settled(self):
        """Waits until the window has handled what it was given before: a menu it is then asked for
        comes (and is closed again), or a box it shows instead."""
        activate(self.main)
        before = viewable_of(self.process.pid)
        key('alt+f')
        wait_for(lambda: self.boxes() or viewable_of(self.process.pid) - before, self.name + ' to settle')
        if not self.boxes():
            key('Escape')
            wait_for(lambda: not viewable_of(self.process.pid) - before, self.name + "'s menu to close")

    def no_box(self, when):
        """No box is shown, nor was one since the last that was awaited."""
        shown = [window_name(w) for w in self.boxes()] + self.box_lines()[self.boxes_read:]
        check(not shown, self.name + ' shows no box ' + when + ': ' + ' | '.join(shown))

    def ended(self):
        self.process.wait(WAIT)
        return self.process.returncode

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def program_question(pid=None):
    """A question of a run of varl-dd (of process `pid`, or any), while the run waits at it: the
    box and the program's process. A box stands over the program's window (WM_TRANSIENT_FOR) and
    bears its title."""
    def find():
        for w in clients():
            if 'window id' in run('xprop', '-id', str(w), 'WM_TRANSIENT_FOR'):
                p = window_pid(w)
                try:
                    if p and (p == pid or pid is None and os.path.basename(os.readlink('/proc/%d/exe' % p)) == 'varl-dd'):
                        return w, p
                except OSError:
                    pass
        return None
    return wait_for(find, "a question of varl-dd")


def answer_program(question, keys):
    """A program's question takes keys only after a click into it, as keys typed in VARLW's editor
    meanwhile must not answer it: a click, then the keys; the box goes."""
    activate(question)
    subprocess.run(['xdotool', 'mousemove', '--window', str(question), '5', '5', 'click', '1'], check=True)
    key(keys)
    wait_for(lambda: question not in clients(), "the program's question to be answered by a click and " + keys)


def holds_all(folder, project, added, what):
    """Whether VARLW.dpr and the .bpj hold the fixture's files, the added ones and the entries of
    the run's reports: waited for, as the files are written after the box's answer."""
    def holds():
        try:
            listed = [os.path.basename(p) for p in dpr_entries(folder)]
            texts = bpj_texts(project)
        except (OSError, UnicodeDecodeError, struct.error):
            return False
        want = ['a.dat', 'b.dat', 'c.dat'] + added
        return all(f in listed for f in want) and all(t in texts for t in want + run_entries(folder))
    try:
        wait_for(holds, what, 20)
        return True
    except TimeoutError:
        listed = dpr_entries(folder)
        return check(False, what + ': VARLW.dpr ' + repr(listed) + ', .bpj ' + repr(bpj_texts(project)))


def one_case(root, name, a_adds, path):
    """One path: A adds x.dat before B adds y.dat ('first'), after B saved ('after') or not at all
    (None); A then writes by `path` ('save', 'run' or 'exit')."""
    print('--- ' + name, flush=True)
    folder = fixture(root)
    project = os.path.join(folder, 'fix.bpj')
    x, y = os.path.join(folder, 'DATA/x.dat'), os.path.join(folder, 'DATA/y.dat')
    for f in (x, y):
        open(f, 'wb').write(b'; added\r\n')
    added = ['y.dat'] + (['x.dat'] if a_adds else [])
    if path == 'run':
        # varl-dd reads what varl-in left: the input check run once beforehand, without a screen.
        done = subprocess.run([os.path.join(BIN, 'varl-in')], cwd=folder, capture_output=True,
                              env=dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_RUNTIME_DIR=os.path.join(root, 'run'),
                                       VARL_ANSWERS=os.path.join(SOURCE, 'examples/demo.answers')))
        if done.returncode != 0:
            sys.exit('varl-in ended with %d:\n%s' % (done.returncode, done.stderr.decode('utf-8', 'replace')))
    a = Window('A', root, project)
    b = Window('B', root, project)
    windows = [a, b]
    programs = []
    try:
        if a_adds == 'first':
            a.add_data_file(x)
        if path == 'run':
            # A's run waits at the program's first question while B adds (unless it added before
            # the run) and saves.
            if a_adds == 'after':
                b.add_data_file(y)
                a.add_data_file(x)
            a.menu('alt+a', 'd')  # 结构分析 - 恒载内力计算
            question, program = program_question()
            programs.append(program)
            if a_adds != 'after':
                b.add_data_file(y)
            b.save()
        else:
            b.add_data_file(y)
            b.save()
        b.no_box('after its save')
        if path != 'run' and a_adds == 'after':
            a.add_data_file(x)
        if path == 'save':
            a.save()
        elif path == 'run':
            check(window_name(question) == '计算选择', "varl-dd's question has its caption: " + window_name(question))
            answer_program(question, 'alt+n')  # no influence surfaces: the run goes on to its end
        else:
            a.exit()
        if a_adds == 'after' or path == 'run':
            a.answer_other_writer()
        elif path == 'save':
            # Nothing of A's own that B's file lacks (A added nothing, or added x.dat before B saved,
            # and the data-file list on disk gives both windows' data trees): B's file stands, and A
            # asks nothing.
            a.settled()
        if path == 'exit':
            check(a.ended() == 0, 'A ends normally')
        else:
            a.no_box('after the question')
        check(not any(GONE in t for t in a.box_lines()), 'no box says a data file is gone')
        holds_all(folder, project, added, 'after A wrote')
        if path == 'run':
            close = program_question(programs[0])[0]
            # Titled as the program's window, not by the toolkit's name of the process.
            check(window_name(close) not in ('', 'varl'), "the close box's title: " + window_name(close))
            answer_program(close, 'alt+y')  # 关闭其窗口？
        if path != 'exit':
            check(a.exit_and_end(), 'A ends normally')
        # B's exit after A's write: when asked, Return keeps what A wrote.
        check(b.exit_and_end(), 'B ends normally')
        holds_all(folder, project, added, "after B's exit")
        c = Window('C', root, project)
        windows.append(c)
        c.no_box('at a new start')
        holds_all(folder, project, added, 'after a new start')
        check(c.exit_and_end(), 'C ends normally')
    except (TimeoutError, subprocess.TimeoutExpired) as e:
        check(False, str(e))
    finally:
        for w in windows:
            w.kill()
        for pid in programs:
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass


def delete_in_file_tree(w, rows_down):
    """Delete on the entry `rows_down` rows below the file tree's root: a click into the workspace
    bar gives the tree the keyboard, Home goes to the root."""
    activate(w.main)
    geometry = run('xdotool', 'getwindowgeometry', str(w.main))
    height = int(geometry.split('Geometry:')[1].split('x')[1])
    subprocess.run(['xdotool', 'mousemove', '--window', str(w.main), '40', str(height * 2 // 5), 'click', '1'],
                   check=True)
    key('Home', *(['Down'] * rows_down), 'Delete')


def other_windows_case(root, name, b_adds, a_adds_too):
    """A removes c.dat unless `a_adds_too`, B (opened before) adds `b_adds`; with `a_adds_too` A then
    adds y.dat, which B added. B saves, both exit, a new start."""
    print('--- ' + name, flush=True)
    folder = fixture(root)
    project = os.path.join(folder, 'fix.bpj')
    open(os.path.join(folder, 'DATA/y.dat'), 'wb').write(b'; added\r\n')
    b = Window('B', root, project)
    a = Window('A', root, project)
    windows = [a, b]
    try:
        if not a_adds_too:
            delete_in_file_tree(a, 4)  # 数据文件, 原始数据, a.dat, b.dat, c.dat
            wait_for(lambda: 'c.dat' not in [os.path.basename(p) for p in dpr_entries(folder)],
                     "c.dat to leave VARLW.dpr")
        b.add_data_file(os.path.join(folder, 'DATA', b_adds))
        b.no_box('after its addition')
        if a_adds_too:
            a.add_data_file(os.path.join(folder, 'DATA/y.dat'))
            w, text = a.wait_box('word that the project holds y.dat')
            check('已在项目中' in text and 'y.dat' in text, 'A says the project holds y.dat: ' + text)
            key('Return')
            wait_for(lambda: w not in clients(), 'the box to close')
            a.no_box('after its word')
        b.save()
        if not a_adds_too:
            b.answer_other_writer()  # A's removal was saved at once
        b.no_box('after its save')
        check(a.exit_and_end(), 'A ends normally')
        check(b.exit_and_end(), 'B ends normally')
        c = Window('C', root, project)
        windows.append(c)
        c.no_box('at a new start')
        gone = [] if a_adds_too or b_adds == 'c.dat' else ['c.dat']
        listed = [os.path.basename(p) for p in dpr_entries(folder)]
        texts = bpj_texts(project)
        for f in ('a.dat', 'b.dat', 'c.dat', 'y.dat'):
            if f == 'y.dat' and b_adds != 'y.dat':
                continue
            if f in gone:
                check(f not in listed and f not in texts, f + ' stays removed: ' + repr(listed) + ' ' + repr(texts))
            else:
                check(listed.count(f) == 1 and f in texts, f + ' is kept once: ' + repr(listed) + ' ' + repr(texts))
        check(c.exit_and_end(), 'C ends normally')
    except (TimeoutError, subprocess.TimeoutExpired) as e:
        check(False, str(e))
    finally:
        for w in windows:
            w.kill()


def both_remove_case(root, name, first, first_removes, then_removes):
    """A and B open the project with reports; window `first` ('A' or 'B') removes the entry
    `first_removes` of its file tree (saved at once), then the other window `then_removes`, which it
    still shows with the first's: asked about the first's file, Return keeps both removals. Both
    exit; a new start."""
    print('--- ' + name, flush=True)
    folder = fixture(root, reports=True)
    project = os.path.join(folder, 'fix.bpj')
    a = Window('A', root, project)
    b = Window('B', root, project)
    windows = [a, b]
    try:
        one, other = (a, b) if first == 'A' else (b, a)
        delete_in_file_tree(one, ROW[first_removes])
        wait_for(lambda: first_removes not in bpj_texts(project), first_removes + ' to leave the project file')
        one.no_box('after its removal')
        delete_in_file_tree(other, ROW[then_removes])
        other.answer_other_writer()
        other.no_box('after the question')
        check(a.exit_and_end(), 'A ends normally')
        check(b.exit_and_end(), 'B ends normally')
        c = Window('C', root, project)
        windows.append(c)
        c.no_box('at a new start')
        listed = [os.path.basename(p) for p in dpr_entries(folder)]
        texts = bpj_texts(project)
        for entry in ('a.dat', 'b.dat', 'c.dat', '施工阶段1', '施工阶段2'):
            data = entry.endswith('.dat')
            if entry in (first_removes, then_removes):
                check(entry not in texts and not (data and entry in listed),
                      entry + ' stays removed: ' + repr(listed) + ' ' + repr(texts))
            else:
                check(texts.count(entry) == 1 and (not data or listed.count(entry) == 1),
                      entry + ' is kept once: ' + repr(listed) + ' ' + repr(texts))
        check(c.exit_and_end(), 'C ends normally')
    except (TimeoutError, subprocess.TimeoutExpired) as e:
        check(False, str(e))
    finally:
        for w in windows:
            w.kill()


def cancelled_close_case(root):
    """A adds a report (RESULT/DEAD3.out: its trees changed, not yet saved); B removes c.dat (saved
    at once). A closes its project: 储存 at the save question, then 取消 at the question about B's
    file: the project stays open with its work, and A's exit then asks again and keeps both
    windows' changes."""
    name = 'close, 储存, 取消 keeps the project open'
    print('--- ' + name, flush=True)
    folder = fixture(root)
    project = os.path.join(folder, 'fix.bpj')
    report = os.path.join(folder, 'RESULT/DEAD3.out')
    open(report, 'wb').write(b' stage report\r\n')
    a = Window('A', root, project)
    b = Window('B', root, project)
    windows = [a, b]
    try:
        a.add_data_file(report)
        a.no_box('after its addition')
        delete_in_file_tree(b, 4)  # 数据文件, 原始数据, a.dat, b.dat, c.dat
        wait_for(lambda: 'c.dat' not in bpj_texts(project), 'c.dat to leave the project file')
        b.no_box('after its removal')
        title = window_name(a.main)
        a.menu('alt+f', 'k')  # 文件 - 关闭项目
        w, text = a.wait_box('save question of the close')
        check('是否储存' in text, 'the close asks whether to save: ' + text)
        key('Return')  # 储存
        wait_for(lambda: w not in clients(), 'the save question to close')
        w, text = a.wait_box('question about the other window')
        check(THE_OTHER_WRITER in text, 'A asks about the other writer: ' + text)
        key('Escape')  # 取消
        wait_for(lambda: w not in clients(), 'the question to close')
        a.settled()
        a.no_box('after 取消')
        check(window_name(a.main) == title, 'the project stays open: ' + window_name(a.main) + ' after ' + title)
        check(a.exit_and_end(), 'A ends normally')  # asked again, Return keeps both windows' changes
        check(b.exit_and_end(), 'B ends normally')
        listed = [os.path.basename(p) for p in dpr_entries(folder)]
        texts = bpj_texts(project)
        check(texts.count('施工阶段3') == 1, "A's addition is kept: " + repr(texts))
        check('c.dat' not in listed and 'c.dat' not in texts, "B's removal is kept: " + repr(listed) + ' ' + repr(texts))
    except (TimeoutError, subprocess.TimeoutExpired) as e:
        check(False, str(e))
    finally:
        for w in windows:
            w.kill()


def main():
    root = tempfile.mkdtemp(prefix='varlw-two-')
    os.makedirs(os.path.join(root, 'config/varl'))
    os.makedirs(os.path.join(root, 'run'), mode=0o700)
    cases = [
        ('B adds, A saves', None, 'save'),
        ('A adds first, A saves', 'first', 'save'),
        ('B adds first, A saves', 'after', 'save'),
        ("B adds, A's run ends while B saved", None, 'run'),
        ("A adds first, A's run ends while B saved", 'first', 'run'),
        ("B adds first, A's run ends while B saved", 'after', 'run'),
        ('B adds, A exits', None, 'exit'),
        ('A adds first, A exits', 'first', 'exit'),
        ('B adds first, A exits', 'after', 'exit'),
    ]
    only = os.environ.get('VARL_TWO_WINDOWS_CASE')
    for name, a_adds, path in cases:
        if not only or only in name:
            one_case(root, name, a_adds, path)
    for name, b_adds, a_adds_too in [('A removes c.dat, B adds y.dat', 'y.dat', False),
                                     ('A removes c.dat, B adds it back', 'c.dat', False),
                                     ('B adds y.dat, A adds it too', 'y.dat', True)]:
        if not only or only in name:
            other_windows_case(root, name, b_adds, a_adds_too)
    for name, first, first_removes, then_removes in [('A removes b.dat, then B a.dat', 'A', 'b.dat', 'a.dat'),
                                                     ('B removes a.dat, then A b.dat', 'B', 'a.dat', 'b.dat'),
                                                     ('A removes a report, then B another', 'A', '施工阶段1', '施工阶段2'),
                                                     ('B removes a report, then A another', 'B', '施工阶段2', '施工阶段1')]:
        if not only or only in name:
            both_remove_case(root, name, first, first_removes, then_removes)
    if not only or only in 'close, 储存, 取消':
        cancelled_close_case(root)
    if failures:
        print('%d failure(s); the folder is kept: %s' % (len(failures), root))
        return 1
    shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
