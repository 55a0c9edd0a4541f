#!/usr/bin/python3
"""A model's results do not depend on how its elements and nodes are numbered.

Each model is written anew by renumber_data_file.py, once with its own numbers (row by row, the
baseline) and once per order below; varl-in and varl-dd run on every file. Each order must give
tendon.out line for line as the baseline does, and the stage reports of varl-dd the same figures
under the new numbers: every record of a report (a node, an element end, a support, a tendon at an
element end) is found again under its new number with the same values, within 0.01 % or two units
of the printed last digit (values at the round-off level of their table, below 1E-7 of its largest,
pass as equal).

    renumbering_test.py BIN_DIR SOURCE_DIR [WORK_DIR]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RENUMBER = os.path.join(HERE, 'renumber_data_file.py')

ORDERS = [
    ('elements reversed', ['--elements', 'reverse']),
    ('elements shuffled', ['--elements', 'shuffle:7']),
    ('elements and nodes reversed', ['--elements', 'reverse', '--nodes', 'reverse']),
    ('elements and nodes shuffled', ['--elements', 'shuffle:11', '--nodes', 'shuffle:5']),
    ('deck elements after the others', ['--blocks', 'deck-last', '--nodes', 'shuffle:3']),
]


def models(source):
    out = [os.path.join(source, 'data/example/src/template.00%d.utf8' % k) for k in (1, 2, 3, 4)]
    out.append(os.path.join(source, 'examples/continuous-beam/DATA/continuous-beam.dat'))
    out.append(os.path.join(HERE, 'fixtures/three_tendon_girder.dat'))
    out.append(os.path.join(HERE, 'fixtures/three_tendon_curved_girder.dat'))
    return out


def run_model(bin_dir, data, project):
    shutil.rmtree(project, ignore_errors=True)
    for d in ('DATA', 'TEMP', 'RESULT', 'GRAPH'):
        os.makedirs(os.path.join(project, d))
    raw = open(data, 'rb').read()
    try:
        raw = raw.decode('utf-8').encode('gbk')
    except UnicodeDecodeError:
        pass
    model = os.path.join(project, 'DATA', 'model.dat')
    open(model, 'wb').write(raw)
    with open(os.path.join(project, 'path.pth'), 'w') as f:
        f.write('%s\n%s\n%s\n0\n0\n0\n0\n0\n' % (bin_dir, project, model))
    answers = os.path.join(project, 'answers')
    open(answers, 'w').write('influence = no\n')
    env = dict(os.environ, VARL_HEADLESS='1', VARL_ANSWERS=answers)
    for prog in ('varl-in', 'varl-dd'):
        r = subprocess.run([os.path.join(bin_dir, prog)], cwd=project, env=env, capture_output=True)
        if r.returncode != 0:
            return '%s exit %d: %s' % (prog, r.returncode, r.stdout.decode('utf-8', 'replace')[-600:])
    return None


def read_map(path):
    maps = {'element': {}, 'node': {}}
    for line in open(path):
        kind, old, new = line.split()
        maps[kind][int(old)] = int(new)
    return maps


NUMBER = re.compile(r'^[-+]?(\d+\.?\d*|\.\d+)([EeDd][-+]?\d+)?$')


def report_records(path, maps):
    """The records of a stage report: {(context, labels, occurrence): [numbers as text]}, labels
    under the new numbers when maps are given; and the largest value of each context."""
    lines = open(path, 'rb').read().decode('gbk', 'replace').splitlines()
    # The echo of the model before the first stage repeats the data under their numbers.
    first = next((k for k, l in enumerate(lines) if 'STAGE' in l), len(lines))
    lines = lines[first:]
    records, largest, seen = {}, {}, {}
    title, heading, kind = '', '', None
    element = None
    key = None
    for line in lines:
        toks = line.split()
        if not toks:
            continue
        if not all(NUMBER.match(t) or t in ('I', 'J', 'i', 'j') for t in toks):
            text = line.strip()
            if '---' in text or '<<<' in text:
                # a section's title
                title, kind, key = re.sub(r'\s+', ' ', text), None, None
            elif 'STAGE' in text:
                title = title.split('|')[0] + '|' + re.sub(r'\s+', ' ', text)
                kind, key = None, None
            elif text.startswith(('节点', '单元', '支座', '钢束号')):
                heading = ' '.join(toks)
                kind = ('support' if text.startswith('支座') else 'node' if text.startswith('节点')
                        else 'tendon' if text.startswith('钢束号') else 'element')
            elif not all(re.fullmatch(r'[A-Za-z0-9κθ]{1,3}', t) for t in toks):
                # other text ends the records of the heading; a line of column names alone
                # continues it
                kind, key = None, None
            continue
        if kind is None:
            continue
        context = title + '|' + heading
        if re.fullmatch(r'\d+', toks[0]) and kind is not None:
            label = int(toks[0])
            if kind == 'element':
                label = maps['element'].get(label, label) if maps else label
                element = (label, toks[1] if len(toks) > 1 and toks[1] in 'IJij' else '')
                labels = element
                values = toks[2:] if element[1] else toks[1:]
            elif kind == 'node':
                labels = (maps['node'].get(label, label) if maps else label,)
                values = toks[1:]
            elif kind == 'support':
                node = int(toks[1])
                labels = (label, maps['node'].get(node, node) if maps else node)
                values = toks[2:]
            else:
                labels = (element, label)
                values = toks[1:]
            occurrence = seen.get((context, labels), 0)
            seen[(context, labels)] = occurrence + 1
            key = (context, labels, occurrence)
            records[key] = list(values)
        elif toks[0] in ('I', 'J', 'i', 'j') and key is not None and kind == 'element':
            element = (element[0], toks[0])
            labels = element
            occurrence = seen.get((context, labels), 0)
            seen[(context, labels)] = occurrence + 1
            key = (context, labels, occurrence)
            records[key] = toks[1:]
        elif key is not None:
            records[key] = records[key] + toks
        else:
            continue
        for t in records[key]:
            largest[context] = max(largest.get(context, 0.0), abs(float(t.replace('D', 'E'))))
    return records, largest


def last_digit(text):
    mantissa, _, exponent = text.upper().replace('D', 'E').partition('E')
    decimals = len(mantissa.split('.')[1]) if '.' in mantissa else 0
    return 10.0 ** (-decimals + (int(exponent) if exponent else 0))


def same_value(a, b, scale):
    x, y = float(a.replace('D', 'E')), float(b.replace('D', 'E'))
    tol = max(2 * max(last_digit(a), last_digit(b)), 1.0e-4 * max(abs(x), abs(y)), 1.0e-7 * scale)
    return abs(x - y) <= tol


def compare_reports(base, other, maps):
    problems = []
    names = sorted(f for f in os.listdir(os.path.join(base, 'RESULT')) if f.startswith('dead'))
    if names != sorted(f for f in os.listdir(os.path.join(other, 'RESULT')) if f.startswith('dead')):
        return ['the stage reports differ in number']
    for name in names:
        a, scale = report_records(os.path.join(base, 'RESULT', name), maps)
        b, _ = report_records(os.path.join(other, 'RESULT', name), None)
        if set(a) != set(b):
            missing = sorted(set(a) ^ set(b), key=str)[:3]
            problems.append('%s: records differ, e.g. %s' % (name, missing))
            continue
        for k in a:
            if len(a[k]) != len(b[k]) or not all(
                    same_value(x, y, scale.get(k[0], 0.0)) for x, y in zip(a[k], b[k])):
                problems.append('%s: %s %s: %s / %s' % (name, k[0][:60], k[1], a[k], b[k]))
                break
    base_t = open(os.path.join(base, 'RESULT', 'tendon.out'), 'rb').read().splitlines()[1:]
    other_t = open(os.path.join(other, 'RESULT', 'tendon.out'), 'rb').read().splitlines()[1:]
    if base_t != other_t:
        diff = [(x.decode('gbk', 'replace'), y.decode('gbk', 'replace'))
                for x, y in zip(base_t, other_t) if x != y][:2]
        problems.append('tendon.out differs: %s' % diff)
    return problems


CURVED_DECK_WARNING = '曲线桥的桥面单元不是单元1至'


def curved_deck_numbering_warning(bin_dir, source, work):
    """template.003 curved in plan (R 800 m on its deck, its piers straight): numbered with the deck
    elements first it reads without a word; with the piers first varl-in warns, at the deck list's
    line, that the plan drawings and the seismic analysis take elements 1 to n as the deck."""
    text = open(os.path.join(source, 'data/example/src/template.003.utf8'), encoding='utf-8').read()
    straight = ' 1    1.0E20   1\n 59   1.0E20\n'
    assert straight in text
    curved = os.path.join(work, 'curved003.utf8')
    open(curved, 'w', encoding='utf-8').write(
        text.replace(straight, ' 1    800.0   1\n 49   800.0\n 50   1.0E20   1\n 59   1.0E20\n', 1))
    problems = []
    for blocks, expected in (('deck-first', False), ('deck-last', True)):
        data = os.path.join(work, 'curved003.' + blocks)
        subprocess.run([sys.executable, RENUMBER, curved, data, '--blocks', blocks], check=True)
        project = os.path.join(work, 'curved003-' + blocks)
        error = run_model(bin_dir, data, project)
        report = open(os.path.join(project, 'RESULT', 'input.chk'), 'rb').read().decode('gbk', 'replace')
        warned = [l for l in report.splitlines() if CURVED_DECK_WARNING in l]
        if error:
            problems.append('%s: %s' % (blocks, error))
        elif bool(warned) != expected or (warned and '数据文件第' not in warned[0]):
            problems.append('%s: warning %s' % (blocks, warned or 'missing'))
    print('%s curved deck numbered with its piers first%s' % ('FAIL' if problems else 'ok  ',
                                                             ''.join('\n    ' + p for p in problems)))
    return len(problems)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    bin_dir, source = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    work = argv[3] if len(argv) > 3 else tempfile.mkdtemp(prefix='renumbering-')
    os.makedirs(work, exist_ok=True)
    failures = 0
    for model in models(source):
        name = os.path.basename(model).split('.')[0] + os.path.basename(model).split('.')[1][:3]
        base_file = os.path.join(work, name + '.same')
        subprocess.run([sys.executable, RENUMBER, model, base_file], check=True)
        base = os.path.join(work, name + '-same')
        error = run_model(bin_dir, base_file, base)
        if error:
            print('FAIL %s (own numbers): %s' % (name, error))
            failures += 1
            continue
        for label, args in ORDERS:
            tag = re.sub(r'\W+', '-', label)
            data = os.path.join(work, '%s.%s' % (name, tag))
            mapfile = data + '.map'
            subprocess.run([sys.executable, RENUMBER, model, data, '--map', mapfile] + args, check=True)
            project = os.path.join(work, '%s-%s' % (name, tag))
            error = run_model(bin_dir, data, project)
            problems = [error] if error else compare_reports(base, project, read_map(mapfile))
            print('%s %s, %s%s' % ('FAIL' if problems else 'ok  ', name, label,
                                   ''.join('\n    ' + p for p in problems[:4])))
            failures += bool(problems)
    failures += curved_deck_numbering_warning(bin_dir, source, work)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
