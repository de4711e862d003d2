#!/usr/bin/python3
"""Tests of the skin generator: deterministic output, the validator's findings on damaged skins, and the layout
of the reference packer's blocks."""

import os
import shutil
import struct
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalogue  # noqa: E402
import skingen  # noqa: E402
import validate  # noqa: E402
from build import build  # noqa: E402


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def folder_bytes(folder):
    return {n: read(os.path.join(folder, n)) for n in sorted(os.listdir(folder))}


class GeneratorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        descs = catalogue.notifier_descs()
        cls.desc = descs[81]
        cls.folder = os.path.join(cls.tmp, 'base')
        build(cls.desc).write(cls.folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_same_inputs_give_the_same_bytes(self):
        for desc in (catalogue.notifier_descs()[31], catalogue.setup_descs()[0]):
            a, b = os.path.join(self.tmp, 'a'), os.path.join(self.tmp, 'b')
            build(desc).write(a)
            build(desc).write(b)
            self.assertEqual(folder_bytes(a), folder_bytes(b))
            shutil.rmtree(a)
            shutil.rmtree(b)

    def damaged(self, section, key, value, again=False):
        """A copy of the base skin with one ini value replaced (or the key removed when value is None); again: one
        more value replaced in the copy made last."""
        d = os.path.join(self.tmp, 'damaged')
        if not again:
            if os.path.isdir(d):
                shutil.rmtree(d)
            shutil.copytree(self.folder, d)
        path = os.path.join(d, 'skin.ini')
        with open(path, newline='') as f:
            lines = f.read().split('\r\n')
        sec = None
        done = False
        for i, ln in enumerate(lines):
            if ln.startswith('['):
                sec = ln[1:-1]
            elif sec == section and ln.split('=', 1)[0] == key:
                lines[i] = None if value is None else '%s=%s' % (key, value)
                done = True
                break
        self.assertTrue(done, (section, key))
        with open(path, 'w', newline='') as f:
            f.write('\r\n'.join(x for x in lines if x is not None))
        c = validate.Checker(d)
        c.run()
        return c.errors

    def test_intact_skin_has_no_findings(self):
        c = validate.Checker(self.folder)
        c.run()
        self.assertEqual(c.errors, [])

    def test_validator_finds_damage(self):
        cases = [
            ('button', 'activeskinrect', '0,0,9999,23', 'outside'),
            ('button', 'pictureindex', '40', 'out of range'),
            ('closebutton', 'activepictureindex', '-2', 'negative'),
            ('FORMINFO', 'clientrect', '6,-32,194,124', 'negative'),
            ('FORMINFO', 'righttoppoint', '5,34', 'not ordered'),
            ('FORMINFO', 'lefttoppoint', '2,34', 'outside the client'),
            ('listbox', 'vscrollbarname', 'vscroll', 'vscroll'),
            ('tab', 'updown', 'spin', 'spin'),
            ('mainmenubar', 'menubaritem', 'nothing', 'nothing'),
            ('SKINCONTROLS', '0', 'button:buttons', 'unknown kind'),
            ('SKINCONTROLS', '3', 'toolbutton2:button', 'toolbutton missing'),
            ('listbox', 'itemtextrect', '3,0,200,18', 'itemrect'),
            ('PICTURES', '0', 'nosuch.bmp', 'nosuch.bmp'),
            ('closebutton', 'command', 'cmclos', 'bad command'),
            ('checkbox', 'clientrect', '3,0,1', 'not 4'),
            ('checkbox', 'fontname', 'Tahoma\r\nFontName=Arial', 'repeated'),
            ('hscrollbar', 'upbuttonrect', '120,40,137,57', 'outside its skinrect'),
            ('vscrollbar', 'downbuttonrect', '0,0,0,0', 'downbuttonrect is empty'),
            ('groupbox', 'checkimagerect', '0,0,0,0', 'no check picture'),
            ('panel', 'captionrect', '0,0,0,0', 'shows no caption'),
        ]
        for section, key, value, expect in cases:
            with self.subTest(section=section, key=key):
                errors = self.damaged(section, key, value)
                self.assertTrue(any(expect in e for e in errors), errors)

    def face_colour(self):
        """The panel picture's pixel in the middle of its caption rectangle, as a skin colour value."""
        from PIL import Image
        ini = validate.compose.read_ini(os.path.join(self.folder, 'skin.ini'))
        pn = ini['panel']
        r, sr = validate.compose.rect(pn['captionrect']), validate.compose.rect(pn['skinrect'])
        picture = ini['PICTURES'][str(int(pn['pictureindex']))]
        red, green, blue = Image.open(os.path.join(self.folder, picture)).convert('RGB').getpixel(
            (sr[0] + (r[0] + r[2]) // 2, sr[1] + (r[1] + r[3]) // 2))
        return str(red | green << 8 | blue << 16)

    def test_the_installer_skin_carries_what_the_wizard_reads(self):
        folder = os.path.join(self.tmp, 'win8')
        build(catalogue.setup_descs()[0]).write(folder)
        c = validate.Checker(folder)
        c.run()
        c.wizard()
        self.assertEqual(c.errors, [])
        # A gauge without a bar picture or without a place for it is refused.
        self.folder, saved = folder, self.folder
        try:
            for section, key, value, expect in (('gauge', 'progressrect', '0,0,0,0', 'progressrect'),
                                                ('gauge', 'progressarea', None, 'progressarea')):
                self.damaged(section, key, value)
                c = validate.Checker(os.path.join(self.tmp, 'damaged'))
                c.run()
                c.wizard()
                self.assertTrue(any(expect in e for e in c.errors), c.errors)
        finally:
            self.folder = saved
        shutil.rmtree(folder)

    def contrast_findings(self, folder):
        c = validate.Checker(folder)
        c.contrast(validate.compose.read_ini(os.path.join(folder, 'skin.ini')))
        return c.errors

    def test_unreadable_caption_title_is_found(self):
        from PIL import Image
        self.assertEqual(self.contrast_findings(self.folder), [])
        for picture, key, what in (('frame.bmp', 'activefontcolor', 'active caption title'),
                                   ('frame_inactive.bmp', 'fontcolor', 'inactive caption title')):
            with self.subTest(what=what):
                r, g, b = Image.open(os.path.join(self.folder, picture)).convert('RGB').getpixel((40, 16))
                self.damaged('caption', key, str(r | g << 8 | b << 16))
                errors = self.contrast_findings(os.path.join(self.tmp, 'damaged'))
                self.assertTrue(any(what + ' contrast' in e for e in errors), errors)
                self.assertFalse(any(e.count('caption title') and what not in e.split(':')[1] for e in errors), errors)

    def test_inactive_caption_buttons_unlike_the_inactive_caption_are_found(self):
        # A white Office 2013 skin whose inactive frame the engine renders by an effect: its buttons' inactive looks
        # and its inactive title are drawn for that effect's caption.
        desc = catalogue.notifier_descs()[82]
        self.assertFalse(desc.get('inactive_picture', True))
        folder = os.path.join(self.tmp, 'effect')
        build(desc).write(folder)
        self.folder, saved = folder, self.folder
        try:
            c = validate.Checker(folder)
            c.run()
            self.assertEqual(c.errors, [])
            # Inverted, the caption turns black between the white buttons, under a title made for white.
            errors = self.damaged('FORMINFO', 'inactiveeffect', 'ieinvert')
            self.assertTrue(any('[closebutton] the inactive button shows (255, 255, 255) where the inactive caption '
                                'is (0, 0, 0)' in e for e in errors), errors)
            # The inactive title is measured on the caption the effect renders: white is lost on it.
            self.damaged('caption', 'fontcolor', str(0xFFFFFF))
            findings = self.contrast_findings(os.path.join(self.tmp, 'damaged'))
            self.assertTrue(any('inactive caption title contrast' in e for e in findings), findings)
        finally:
            self.folder = saved
            shutil.rmtree(folder)
        # A skin with an inactive picture of its own is checked against that picture: rendered by an effect
        # instead, its light buttons lie on a darkened caption.
        errors = self.damaged('PICTURES', 'inactivepicture', '')
        self.assertEqual([e for e in errors if 'inactive button' in e], [])
        errors = self.damaged('FORMINFO', 'autorenderinginactiveimage', '1', again=True)
        errors = self.damaged('FORMINFO', 'inactiveeffect', 'iedarkness', again=True)
        self.assertTrue(any('the inactive button shows' in e for e in errors), errors)

    def test_unreadable_panel_caption_is_found(self):
        self.damaged('panel', 'fontcolor', self.face_colour())
        errors = self.contrast_findings(os.path.join(self.tmp, 'damaged'))
        self.assertTrue(any('panel caption text contrast' in e for e in errors), errors)

    def looks_findings(self, folder):
        c = validate.Checker(folder)
        c.control_looks(validate.compose.read_ini(os.path.join(folder, 'skin.ini')))
        return c.errors

    def test_a_list_font_unreadable_on_its_list_is_found(self):
        self.damaged('listview', 'fontcolor', self.face_colour())
        errors = self.contrast_findings(os.path.join(self.tmp, 'damaged'))
        self.assertTrue(any('list view text contrast' in e for e in errors), errors)

    def test_a_list_view_unlike_its_list_box_is_found(self):
        self.assertEqual(self.looks_findings(self.folder), [])
        self.damaged('listview', 'bgcolor', str(0xE4E4E4 if self.desc.get('variant') == 'dark' else 0x242220))
        errors = self.looks_findings(os.path.join(self.tmp, 'damaged'))
        self.assertTrue(any('is not the list box' in e for e in errors), errors)

    def test_unfinished_menu_buttons_and_group_boxes_are_found(self):
        """A menu button whose idle picture is a plain face reads as a label; one without the divider shows no
        drop-down part; one that stretches both ways loses its drop-down part at the right edge; a line across the
        group box's caption band is stretched across the box by the group whose caption height is its own."""
        from PIL import Image, ImageDraw
        ini = validate.compose.read_ini(os.path.join(self.folder, 'skin.ini'))
        mb = ini['toolmenubutton']
        track = validate.compose.rect(mb['trackbuttonrect'])

        def paint(section, key, draw):
            """The damaged copy with draw(image, rectangle of key) applied to the entry's picture."""
            self.damaged(section, 'fontstyle', ini[section]['fontstyle'])
            path = os.path.join(self.tmp, 'damaged', ini['PICTURES'][ini[section]['pictureindex']])
            im = Image.open(path).convert('RGB')
            draw(im, validate.compose.rect(ini[section][key]))
            im.save(path)
            return self.looks_findings(os.path.join(self.tmp, 'damaged'))

        def plain(im, r):
            ImageDraw.Draw(im).rectangle([r[0], r[1], r[2] - 1, r[3] - 1], fill=im.getpixel(((r[0] + r[2]) // 2, 2)))

        def no_divider(im, r):
            x = r[0] + track[0]
            for y in range(r[1], r[3]):
                for dx in (-1, 0):
                    im.putpixel((x + dx, y), im.getpixel((x - 3, y)))

        errors = paint('toolmenubutton', 'skinrect', plain)
        for expect in ('skinrect shows no frame', 'skinrect shows no arrow'):
            self.assertTrue(any('[toolmenubutton] ' + expect in e for e in errors), errors)
        errors = paint('toolmenubutton', 'activeskinrect', no_divider)
        self.assertTrue(any('[toolmenubutton] activeskinrect shows no divider' in e for e in errors), errors)
        self.damaged('toolmenubutton', 'rightbottompoint', '40,20')
        errors = self.looks_findings(os.path.join(self.tmp, 'damaged'))
        self.assertTrue(any('the drop-down part does not stay whole' in e for e in errors), errors)
        gb = ini['groupbox']
        cr = validate.compose.rect(gb['captionrect'])
        errors = paint('groupbox', 'skinrect', lambda im, sr: ImageDraw.Draw(im).line(
            [(sr[0] + cr[0], sr[1] + (cr[1] + cr[3]) // 2), (sr[0] + cr[2], sr[1] + (cr[1] + cr[3]) // 2)],
            fill=(90, 90, 90)))
        self.assertTrue(any('caption band is not plain' in e for e in errors), errors)

    def test_every_family_gives_its_controls_a_finished_look(self):
        """Menu buttons framed with their divider and arrow, a plain group box caption band, and lists of the list
        box's colour: in the first skin of each family and in skins 23, 81 and 43."""
        descs = catalogue.notifier_descs()
        firsts = {}
        for i, s in enumerate(descs):
            firsts.setdefault(s['design'], i)
        for index in sorted(set(firsts.values()) | {23, 81, 43}):
            with self.subTest(skin=index):
                folder = os.path.join(self.tmp, 'family%d' % index)
                build(descs[index]).write(folder)
                errors = self.looks_findings(folder)
                shutil.rmtree(folder)
                self.assertEqual(errors, [])

    def test_the_dark_skins_get_dark_lists_with_a_readable_font(self):
        for index in tuple(i for i, s in enumerate(catalogue.notifier_descs()) if s['design'] == 'carbon')[:2]:
            with self.subTest(skin=index):
                folder = os.path.join(self.tmp, 'dark%d' % index)
                build(catalogue.notifier_descs()[index]).write(folder)
                ini = validate.compose.read_ini(os.path.join(folder, 'skin.ini'))
                errors = [e for e in self.contrast_findings(folder) if 'list view' in e]
                shutil.rmtree(folder)
                self.assertEqual(errors, [])
                bg = validate.compose.colour(ini['listview']['bgcolor'])
                fg = validate.compose.colour(ini['listview']['fontcolor'])
                self.assertLess(validate.contrast_ratio(bg, (0, 0, 0)), 2.0, bg)
                self.assertGreaterEqual(validate.contrast_ratio(fg, bg), 4.5, (fg, bg))

    def list_findings(self, folder):
        c = validate.Checker(folder)
        c.list_colours(validate.compose.read_ini(os.path.join(folder, 'skin.ini')))
        return c.errors

    def test_list_selection_colours_that_do_not_read_are_found(self):
        self.assertEqual(self.list_findings(self.folder), [])
        ini = validate.compose.read_ini(os.path.join(self.folder, 'skin.ini'))
        for key, value, expect in (
                ('chighlight', ini['listview']['bgcolor'], 'the selected row (chighlight): contrast'),
                ('chighlighttext', ini['SKINCOLORS']['chighlight'], 'the selected row (chighlight): text contrast'),
                ('chighlight', None, 'has no chighlight')):
            with self.subTest(key=key, value=value):
                self.damaged('SKINCOLORS', key, value)
                errors = self.list_findings(os.path.join(self.tmp, 'damaged'))
                self.assertTrue(any(expect in e for e in errors), errors)
        self.damaged('listbox', 'focusfontcolor', str(0xFFFFFF))
        errors = self.list_findings(os.path.join(self.tmp, 'damaged'))
        self.assertTrue(any("focusitemrect: text contrast" in e for e in errors), errors)

    def test_a_light_selection_or_grid_on_a_dark_list_is_found(self):
        index = next(i for i, s in enumerate(catalogue.notifier_descs()) if s['design'] == 'carbon')
        saved = self.folder
        self.folder = os.path.join(self.tmp, 'dark')
        try:
            build(catalogue.notifier_descs()[index]).write(self.folder)
            self.assertEqual(self.list_findings(self.folder), [])
            for section, key, value, expect in (
                    ('SKINCOLORS', 'chighlight', str(0xDCB16F), 'the selected row (chighlight): a light row'),
                    ('listview', 'fontcolor', str(0xFFFFFF), None)):
                with self.subTest(key=key):
                    self.damaged(section, key, value)
                    errors = self.list_findings(os.path.join(self.tmp, 'damaged'))
                    if expect:
                        self.assertTrue(any(expect in e for e in errors), errors)
                    else:
                        # A white font still blends into a dark grid.
                        self.assertFalse(any('grid' in e for e in errors), errors)
            self.damaged('listview', 'bgcolor', str(0x747474))
            self.damaged('listview', 'fontcolor', str(0xFFFFFF), again=True)
            errors = self.list_findings(os.path.join(self.tmp, 'damaged'))
            self.assertTrue(any("grid lines" in e and "light" in e for e in errors), errors)
        finally:
            shutil.rmtree(self.folder)
            self.folder = saved

    def test_a_client_unlike_the_system_face_is_found(self):
        """Plain labels paint the system's face: a client of another colour, even in a corner, is found."""
        from PIL import Image, ImageDraw
        ini = validate.compose.read_ini(os.path.join(self.folder, 'skin.ini'))
        cl = validate.compose.rect(ini['FORMINFO']['clientrect'])
        for fill, found in (((50, 52, 56), True), ((241, 241, 241), False)):
            with self.subTest(fill=fill):
                self.damaged('caption', 'fontheight', ini['caption']['fontheight'])
                path = os.path.join(self.tmp, 'damaged', 'frame.bmp')
                im = Image.open(path).convert('RGB')
                ImageDraw.Draw(im).rectangle([cl[2] - 6, cl[3] - 6, cl[2] - 1, cl[3] - 1], fill=fill)
                im.save(path)
                c = validate.Checker(os.path.join(self.tmp, 'damaged'))
                c.run()
                self.assertEqual(any('labels would show a box' in e for e in c.errors), found, c.errors)

    def test_a_dark_skin_keeps_a_dark_client_its_labels_read_on(self):
        from PIL import Image
        index = next(i for i, s in enumerate(catalogue.notifier_descs()) if s['design'] == 'carbon')
        folder = os.path.join(self.tmp, 'carbon')
        build(catalogue.notifier_descs()[index]).write(folder)
        c = validate.Checker(folder)
        c.run()
        self.assertEqual(c.errors, [])
        ini = validate.compose.read_ini(os.path.join(folder, 'skin.ini'))
        cl = validate.compose.rect(ini['FORMINFO']['clientrect'])
        px = Image.open(os.path.join(folder, 'frame.bmp')).convert('RGB').getpixel(((cl[0] + cl[2]) // 2,
                                                                                     (cl[1] + cl[3]) // 2))
        label = validate.compose.colour(ini['stdlabel']['fontcolor'])
        self.assertGreaterEqual(validate.contrast_ratio(px, label), 4.5, (px, label))
        shutil.rmtree(folder)

    def test_title_contrast_covers_every_pixel_under_the_title(self):
        """A light patch where a long title ends, far from the middle of the caption, is found; the same patch
        above the title's rows is not."""
        from PIL import Image, ImageDraw
        ini = validate.compose.read_ini(os.path.join(self.folder, 'skin.ini'))
        sr = validate.compose.rect(ini['caption']['skinrect'])
        tr = validate.compose.rect(ini['caption']['textrect'])
        mid = sr[1] + (tr[1] + tr[3]) // 2
        x = sr[0] + tr[2] - 4
        for rows, found in (((mid, mid + 1), True), ((0, 2), False)):
            with self.subTest(rows=rows):
                self.damaged('caption', 'fontheight', ini['caption']['fontheight'])
                path = os.path.join(self.tmp, 'damaged', 'frame.bmp')
                im = Image.open(path).convert('RGB')
                ImageDraw.Draw(im).rectangle([x, rows[0], x + 2, rows[1]], fill=(250, 250, 250))
                im.save(path)
                errors = self.contrast_findings(os.path.join(self.tmp, 'damaged'))
                self.assertEqual(any('active caption title contrast' in e for e in errors), found, errors)

    def test_reference_block_layout(self):
        for version in (3, 2):
            content = skingen.skin_content(self.folder, version)
            blk = skingen.block(content)
            outer, n = struct.unpack_from('<ii', blk)
            self.assertEqual((outer, n), (3, len(blk) - 8))
            self.assertEqual(blk[8:10], b'\x78\xda')
            data = zlib.decompress(blk[8:])
            self.assertEqual(struct.unpack_from('<i', data)[0], version)
            pos = 4
            slots = 5 if version == 2 else 3
            present = []
            for _ in range(slots):
                flag = data[pos]
                pos += 1
                present.append(flag == 0)
                if flag == 0:
                    self.assertEqual(data[pos:pos + 2], b'BM')
                    pos += struct.unpack_from('<I', data, pos + 2)[0]
            self.assertEqual(present, [True, True, True] + [False] * (slots - 3))
            count = struct.unpack_from('<i', data, pos)[0]
            pos += 4
            for _ in range(count):
                self.assertEqual(data[pos:pos + 2], b'BM')
                pos += struct.unpack_from('<I', data, pos + 2)[0]
            self.assertEqual(data[pos:], read(os.path.join(self.folder, 'skin.ini')))


ROOT = os.path.dirname(HERE)


def table(path):
    with open(path, encoding='utf-8', newline='') as f:
        text = f.read()
    assert '\r' not in text
    return [ln.split('=', 1) for ln in text.split('\n') if ln and not ln.startswith('#')]


class ResourceStringsTest(unittest.TestCase):
    """The Russian table the notifier gives the skin engine beside the engine's English defaults."""

    def test_same_names_in_the_same_order(self):
        eng = table(os.path.join(ROOT, 'skin', 'core', 'ResourceStrData_eng.txt'))
        rus = table(os.path.join(ROOT, 'app', 'ResourceStrData_rus.txt'))
        self.assertEqual(len(eng), 134)
        self.assertEqual([n for n, _ in eng], [n for n, _ in rus])
        self.assertEqual(len({n.upper() for n, _ in eng}), 134)
        for (name, en), (_, ru) in zip(eng, rus):
            with self.subTest(name=name):
                self.assertTrue(ru.strip())
                self.assertTrue(any('\u0400' <= ch <= '\u04ff' for ch in ru), ru)
                # an accelerator where the English text has one, and at most one
                self.assertEqual(en.count('&'), ru.count('&'))
                self.assertLessEqual(ru.count('&'), 1)
                # a trailing blank (the folder label) is kept
                self.assertEqual(en.endswith(' '), ru.endswith(' '))


if __name__ == '__main__':
    unittest.main()
