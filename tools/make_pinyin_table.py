#!/usr/bin/env python3
"""Writes the syllable table and the reading grid behind GetPinyin.

Each GBK double-byte code (lead 0x81-0xFE, trail 0x40-0xFE except 0x7F)
is decoded with Python's 'gbk' codec and given the first Mandarin reading
of Unihan's kMandarin field, as a number in the syllable table below.
Standard library only. The output is committed; the build never runs this.

    python3 tools/make_pinyin_table.py [Unihan_Readings.txt[.bz2] [output.cpp]]

Without arguments it reads Debian's unicode-data copy and writes
src/masterdata/pinyintable_generated.cpp.
"""

import bz2
import os
import sys
import unicodedata

DEFAULT_UNIHAN = '/usr/share/unicode/Unihan_Readings.txt.bz2'
DEFAULT_OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..',
                              'src', 'masterdata', 'pinyintable_generated.cpp')

# Syllables 1 to 393: the Mandarin syllables less the eleven kept after the
# gap and a few rare or colloquial ones (chua, dei, den, eng, fiao, fo, hm,
# kei, lo, nun, rua, shei, yo, zhei); a reading of those lands on a syllable
# with the same initial (see syllable_for). The vowel u-umlaut is written v.
MAIN_SYLLABLES = """
a ai an ang ao
ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu
ca cai can cang cao ce ceng cha chai chan chang chao che chen cheng chi chong
chou chu chuai chuan chuang chui chun chuo ci cong cou cu cuan cui cun cuo
da dai dan dang dao de deng di dian diao die ding diu dong dou du duan dui dun
duo
e en er
fa fan fang fei fen feng fou fu
ga gai gan gang gao ge gei gen geng gong gou gu gua guai guan guang gui gun guo
ha hai han hang hao he hei hen heng hong hou hu hua huai huan huang hui hun huo
ji jia jian jiang jiao jie jin jing jiong jiu ju juan jue jun
ka kai kan kang kao ke ken keng kong kou ku kua kuai kuan kuang kui kun kuo
la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu long lou
lu luan lun luo lve
ma mai man mang mao me mei men meng mi mian miao mie min ming miu mo mou mu
na nai nan nang nao ne nei nen neng ni nian niang niao nie nin ning niu nong nu
nuan nuo nve
o ou
pa pai pan pang pao pei pen peng pi pian piao pie pin ping po pou pu
qi qia qian qiang qiao qie qin qing qiong qiu qu quan que qun
ran rang rao re ren reng ri rong rou ru ruan rui run ruo
sa sai san sang sao se sen seng sha shai shan shang shao she shen sheng shi shou
shu shua shuai shuan shuang shui shun shuo si song sou su suan sui sun suo
ta tai tan tang tao te teng ti tian tiao tie ting tong tou tu tuan tui tun tuo
wa wai wan wang wei wen weng wo wu
xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue xun
ya yan yang yao ye yi yin ying yong you yu yuan yue yun
za zai zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhen zheng zhi
zhong zhou zhu zhua zhuai zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui
zun zuo
""".split()

# Entry 394 stays empty; 395 to 405 follow it.
TAIL_SYLLABLES = ['', 'ei', 'm', 'n', 'dia', 'cen', 'nou', 'jv', 'qv', 'xv', 'lv', 'nv']

SYLLABLES = MAIN_SYLLABLES + TAIL_SYLLABLES          # number = index + 1

# Readings kMandarin gives differently from the one this program shows.
OVERRIDES = {'行': 'hang', '嗯': 'en', '呒': 'mu', '丂': 'yu'}

SYMBOL_ROWS = range(0xA1, 0xAA)
LEADS = range(0x81, 0xFF)
TRAILS = range(0x40, 0xFF)


def read_mandarin(path):
    """{code point: first kMandarin reading}, and the file's Unicode version."""
    opener = bz2.open if path.endswith('.bz2') else open
    readings, version = {}, '?'
    with opener(path, 'rt', encoding='utf-8') as f:
        for line in f:
            if line.startswith('# Unicode version:'):
                version = line.split(':', 1)[1].strip()
            if line.startswith('#') or not line.strip():
                continue
            code, field, value = line.rstrip('\n').split('\t')
            if field == 'kMandarin':
                readings[int(code[2:], 16)] = value.split()[0]
    return readings, version


def plain(reading):
    """Tone marks dropped, u-umlaut written v: 'lǜ' -> 'lv', 'ê̄' -> 'e'."""
    decomposed = unicodedata.normalize('NFD', reading.lower()).replace('u\u0308', 'v')
    text = ''.join(ch for ch in decomposed if not unicodedata.combining(ch))
    if not text.isascii() or not text.isalpha():
        raise ValueError('unexpected reading %r' % reading)
    return text


def initial(syllable):
    return syllable[:2] if syllable[:2] in ('zh', 'ch', 'sh') else syllable[:1]


def syllable_for(reading):
    """Number of the syllable shown for a reading.

    A reading missing from the table takes the longest syllable it starts
    with ('kei' -> 'ke', 'shei' -> 'she'), else the first one with its
    initial ('hm' -> 'ha'), so the initial letter is always the true one.
    """
    if reading in SYLLABLES:
        return SYLLABLES.index(reading) + 1
    starts = [s for s in SYLLABLES if s and reading.startswith(s) and initial(s) == initial(reading)]
    if starts:
        return SYLLABLES.index(max(starts, key=len)) + 1
    same = [s for s in SYLLABLES if s and initial(s) == initial(reading)]
    return SYLLABLES.index(same[0]) + 1


def build_grid(readings):
    grid = [[0] * len(TRAILS) for _ in LEADS]
    stats = {'filled': 0, 'no reading': [], 'normalised': [], 'approximated': {}}
    for lead in LEADS:
        # Symbols and the last row (compatibility forms, radicals) carry no reading.
        if lead in SYMBOL_ROWS or lead == 0xFE:
            continue
        for trail in TRAILS:
            if trail == 0x7F:
                continue
            try:
                ch = bytes([lead, trail]).decode('gbk')
            except UnicodeDecodeError:      # user-defined area
                continue
            reading = OVERRIDES.get(ch)
            if reading is None and ord(ch) in readings:
                reading = plain(readings[ord(ch)])
            if reading is None:
                norm = unicodedata.normalize('NFKC', ch)
                if len(norm) == 1 and ord(norm) in readings:
                    reading = plain(readings[ord(norm)])
                    stats['normalised'].append(ch)
            if reading is None:
                stats['no reading'].append(ch)
                continue
            number = syllable_for(reading)
            if SYLLABLES[number - 1] != reading:
                stats['approximated'].setdefault(reading, []).append(ch)
            grid[lead - LEADS.start][trail - TRAILS.start] = number
            stats['filled'] += 1
    return grid, stats


def c_string(s):
    return '"%s"' % s


def write_source(path, grid, version):
    out = []
    out.append('// Generated by tools/make_pinyin_table.py from Unihan kMandarin (Unicode %s).\n' % version)
    out.append('// Do not edit: change the script and run it again.\n')
    out.append('#include <cstdint>\n\n')
    out.append('namespace pinyintable {\n\n')
    out.append('extern const char *const syllables[%d];\n' % (len(SYLLABLES) + 1))
    out.append('extern const std::uint16_t grid[%d][%d];\n\n' % (len(LEADS), len(TRAILS)))
    out.append('// Entry 0 is unused: a grid cell of 0 means no reading.\n')
    out.append('const char *const syllables[%d] = {\n    ""' % (len(SYLLABLES) + 1))
    line = ''
    for s in SYLLABLES:
        item = ', ' + c_string(s)
        if len(line) + len(item) > 88:
            out.append(line + ',\n    ')
            line = item[2:]
        else:
            line += item
    out.append(line + '};\n\n')
    out.append('// Row: lead byte - 0x81; column: trail byte - 0x40.\n')
    out.append('const std::uint16_t grid[%d][%d] = {\n' % (len(LEADS), len(TRAILS)))
    for i, row in enumerate(grid):
        out.append('  { // %02X\n' % (LEADS.start + i))
        numbers = [str(n) for n in row]
        line = '   '
        for n in numbers:
            if len(line) + len(n) + 1 > 96:
                out.append(line + '\n')
                line = '   '
            line += ' ' + n + ','
        out.append(line + '\n  },\n')
    out.append('};\n\n} // namespace pinyintable\n')
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(''.join(out))


def main(argv):
    source = argv[1] if len(argv) > 1 else DEFAULT_UNIHAN
    target = argv[2] if len(argv) > 2 else DEFAULT_OUTPUT
    assert len(MAIN_SYLLABLES) == 393 and len(set(MAIN_SYLLABLES)) == 393
    assert MAIN_SYLLABLES == sorted(MAIN_SYLLABLES)
    assert len(SYLLABLES) == 405
    readings, version = read_mandarin(source)
    grid, stats = build_grid(readings)
    write_source(target, grid, version)
    print('%d cells filled; no reading: %s' % (stats['filled'], ''.join(stats['no reading'])))
    print('read through the normalised form: %s' % ''.join(stats['normalised']))
    for reading, chars in sorted(stats['approximated'].items()):
        shown = SYLLABLES[syllable_for(reading) - 1]
        print('%s shown as %s: %s' % (reading, shown, ''.join(chars)))


if __name__ == '__main__':
    main(sys.argv)
