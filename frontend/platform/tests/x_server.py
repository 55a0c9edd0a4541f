#!/usr/bin/env python3
"""Runs a command on an X server of its own, and under a window manager when asked.

    x_server.py [--screen WxHxD] [--wm] -- command [argument ...]

Xvfb takes a free display itself and writes its number to a pipe (-displayfd), so that tests
started together never pick the same display, as a scan for a free number followed by the
server's start can. The cookie is a wildcard entry (any display) of an authority file of the
run's own. With --wm, openbox is started and waited for until it has announced itself on the root
window (_NET_SUPPORTING_WM_CHECK). The command runs with DISPLAY and XAUTHORITY set; when it has
ended, the window manager and the server are ended and reaped here, and the command's own status
is returned (a signal N as 128 + N), never that of a clean-up after it.
"""
import os
import secrets
import select
import signal
import struct
import subprocess
import sys
import tempfile
import time

# How long the server and the window manager may take to come up, in seconds.
START_TIMEOUT = 60
WM_ATTEMPTS = 3


def authority_entry(cookie):
    """One entry of an X authority file: FamilyWild (0xffff), empty address and display number,
    the MIT-MAGIC-COOKIE-1 protocol and its 16 bytes, each field preceded by its length."""
    def field(b):
        return struct.pack('>H', len(b)) + b
    return b'\xff\xff' + field(b'') + field(b'') + field(b'MIT-MAGIC-COOKIE-1') + field(cookie)


def start_server(folder, screen):
    """Starts Xvfb on a display it picks; returns (process, ':N')."""
    auth = os.path.join(folder, 'xauthority')
    with open(auth, 'wb') as f:
        f.write(authority_entry(secrets.token_bytes(16)))
    read_end, write_end = os.pipe()
    log = open(os.path.join(folder, 'xvfb.log'), 'wb')
    server = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-auth', auth, '-nolisten', 'tcp',
                               '-screen', '0', screen],
                              pass_fds=(write_end,), stdout=log, stderr=log)
    os.close(write_end)
    number = b''
    deadline = time.monotonic() + START_TIMEOUT
    while not number.endswith(b'\n'):
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(read_end, 16) if ready else b''
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        server.wait()
        sys.exit('x_server.py: Xvfb did not start (see ' + log.name + ')')
    os.environ['DISPLAY'] = ':' + number.decode().strip()
    os.environ['XAUTHORITY'] = auth
    return server


def window_manager_announced():
    """Whether a window manager has set _NET_SUPPORTING_WM_CHECK on the root window."""
    p = subprocess.run(['xprop', '-root', '_NET_SUPPORTING_WM_CHECK'], capture_output=True, text=True)
    return p.returncode == 0 and 'window id' in p.stdout


def start_window_manager(folder):
    """Starts openbox and waits until it has announced itself. An openbox that ends at once (as it
    can when many X servers start together on a loaded machine) is started again, up to
    WM_ATTEMPTS times; its log is kept and printed when it never comes up."""
    log = open(os.path.join(folder, 'openbox.log'), 'wb')
    deadline = time.monotonic() + START_TIMEOUT
    for attempt in range(WM_ATTEMPTS):
        wm = subprocess.Popen(['openbox'], stdout=log, stderr=log)
        while not window_manager_announced():
            if wm.poll() is not None or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        else:
            return wm
        end(wm)
        if time.monotonic() > deadline:
            break
        time.sleep(0.5)
    log.close()
    sys.stderr.write(open(log.name, 'rb').read().decode(errors='replace'))
    sys.exit('x_server.py: openbox did not come up (see ' + log.name + ')')


def end(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main(argv):
    screen, with_wm = '1280x900x24', False
    while argv and argv[0] != '--':
        option = argv.pop(0)
        if option == '--screen' and argv:
            screen = argv.pop(0)
        elif option == '--wm':
            with_wm = True
        else:
            sys.exit('x_server.py: unknown option ' + option)
    command = argv[1:]
    if not command:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory(prefix='varl-x-') as folder:
        server = start_server(folder, screen)
        wm = start_window_manager(folder) if with_wm else None
        try:
            status = subprocess.call(command)
        finally:
            if wm:
                end(wm)
            end(server)
    return 128 - status if status < 0 else status


if __name__ == '__main__':
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    sys.exit(main(sys.argv[1:]))
