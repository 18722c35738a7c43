#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

Every seed is made here, byte by byte or by ffmpeg from generated tones and
colours: no file comes from anywhere else. Small files that each show one
feature of a format (a tag version, an encoding, a box layout, an archive
entry kind), plus the edge cases the parsers must survive. Run it again after
changing it; unchanged seeds come out byte for byte the same.

Inputs whose first byte picks something (a route, an extension, a mode) get
that byte in front, as the target's own comment describes.
"""

import io
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import warnings
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def ffmpeg(args, suffix):
    """Runs ffmpeg on a generated source and returns the file it wrote."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out" + suffix)
        subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y"] + args +
                       ["-fflags", "+bitexact", "-flags", "+bitexact", "-map_metadata", "-1", out],
                       check=True)
        with open(out, "rb") as f:
            return f.read()


def without_flac_padding(data):
    """The FLAC stream without its PADDING blocks (ffmpeg leaves 8 KiB of them)."""
    assert data[:4] == b"fLaC"
    blocks, at = [], 4
    while True:
        header = data[at]
        length = struct.unpack(">I", b"\0" + data[at + 1:at + 4])[0]
        if header & 0x7F != 1:
            blocks.append(bytearray(data[at:at + 4 + length]))
        at += 4 + length
        if header & 0x80:
            break
    for b in blocks:
        b[0] &= 0x7F
    blocks[-1][0] |= 0x80
    return b"fLaC" + b"".join(bytes(b) for b in blocks) + data[at:]


def flac(args):
    return without_flac_padding(ffmpeg(args + ["-c:a", "flac"], ".flac"))


def tone(seconds, rate=8000, channels=1):
    return ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=%d:duration=%s" % (rate, seconds),
            "-ac", str(channels)]


def picture(codec_suffix, size="4x4"):
    return ffmpeg(["-f", "lavfi", "-i", "color=c=0x3366cc:s=%s" % size, "-frames:v", "1"], codec_suffix)


PNG = picture(".png")
JPEG = picture(".jpg")
GIF = picture(".gif")

# ---------------------------------------------------------------- ID3v2


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def id3_frame(fid, data, major, flags=b"\0\0"):
    size = syncsafe(len(data)) if major == 4 else struct.pack(">I", len(data))
    return fid.encode() + size + flags + data


def id3_frame22(fid, data):
    return fid.encode() + struct.pack(">I", len(data))[1:] + data


def id3_tag(major, frames, flags=0):
    return b"ID3" + bytes([major, 0, flags]) + syncsafe(len(frames)) + frames


def latin1(text):
    return b"\0" + text.encode("latin-1")


def utf8(text):
    return b"\3" + text.encode("utf-8")


def utf16(text, bom="le"):
    if bom == "le":
        return b"\1\xff\xfe" + text.encode("utf-16-le")
    if bom == "be":
        return b"\1\xfe\xff" + text.encode("utf-16-be")
    return b"\2" + text.encode("utf-16-be")


def apic(kind, pic, mime=b"image/png", encoding=0, description=b"d\0"):
    return bytes([encoding]) + mime + b"\0" + bytes([kind]) + description + pic


def make_id3():
    t = "id3_tags"
    put(t, "v22_texts_pic", id3_tag(2, id3_frame22("TT2", latin1("Title")) + id3_frame22("TP1", latin1("Artist")) +
                                    id3_frame22("TAL", latin1("Album")) + id3_frame22("TYE", latin1("1999")) +
                                    id3_frame22("PIC", b"\0PNG\3d\0" + PNG)))
    put(t, "v23_texts_apic", id3_tag(3, id3_frame("TIT2", latin1("Song"), 3) + id3_frame("TPE1", latin1("Band"), 3) +
                                     id3_frame("TALB", latin1("Record"), 3) + id3_frame("TYER", latin1("2001"), 3) +
                                     id3_frame("APIC", apic(3, PNG), 3)))
    put(t, "v24_utf8_jpeg", id3_tag(4, id3_frame("TIT2", utf8(" Caf\u00e9 \u266b "), 4) + id3_frame("TDRC", utf8("2024-05-01"), 4) +
                                    id3_frame("APIC", apic(3, JPEG, b"image/jpeg", 3), 4)))
    put(t, "v23_utf16_bom", id3_tag(3, id3_frame("TPE1", utf16("Le \U0001F941 Band", "le"), 3) +
                                    id3_frame("TALB", utf16("Big endian", "be"), 3) + id3_frame("TIT2", utf16("No BOM", None), 3)))
    put(t, "v23_utf16_broken", id3_tag(3, id3_frame("TIT2", b"\1\xff\xfe\x00\xd8A\x00", 3) +
                                       id3_frame("TPE1", b"\1\xff\xfe\x00\xdc", 3) + id3_frame("TALB", b"\3\xc3\x28\xe2\x82", 3)))
    put(t, "v24_unsync_frame", id3_tag(4, id3_frame("TIT2", latin1("Sync\xff\0Safe"), 4, b"\0\x02") +
                                       id3_frame("TPE1", struct.pack(">I", 7) + latin1("Length"), 4, b"\0\x01")))
    body = id3_frame("TIT2", latin1("All \xff\0 synced"), 3) + id3_frame("APIC", apic(0, b"\xff\0\xd8\xff\0data"), 3)
    put(t, "v23_unsync_tag", id3_tag(3, body, 0x80))
    put(t, "v23_extended", id3_tag(3, struct.pack(">IHI", 6, 0, 0) + id3_frame("TIT2", latin1("Extended"), 3), 0x40))
    put(t, "v24_extended", id3_tag(4, syncsafe(6) + b"\1\0" + id3_frame("TIT2", utf8("Extended"), 4), 0x40))
    put(t, "v22_compressed", id3_tag(2, id3_frame22("TT2", latin1("never read")), 0x40))
    put(t, "pictures_order", id3_tag(3, id3_frame("APIC", apic(0, GIF, b"image/gif"), 3) + id3_frame("APIC", apic(3, PNG), 3) +
                                     id3_frame("APIC", apic(4, JPEG, b"image/jpeg"), 3)))
    put(t, "apic_utf16_description", id3_tag(3, id3_frame("APIC", apic(3, PNG, b"image/png", 1, b"\xff\xfed\0\0\0"), 3)))
    put(t, "frame_too_long", id3_tag(3, id3_frame("TIT2", latin1("short"), 3)[:-2] + b"\0\0\x7f\xff\xff\xff\0\0"))
    put(t, "padding_only", id3_tag(3, b"\0" * 32))
    put(t, "empty", b"")
    put(t, "header_only", b"ID3\3\0\0\0\0\0\0")


# ---------------------------------------------------------------- FLAC


def flac_block(kind, data, last=False):
    return bytes([kind | (0x80 if last else 0)]) + struct.pack(">I", len(data))[1:] + data


def vorbis_comments(comments, vendor=b"tamril"):
    out = struct.pack("<I", len(vendor)) + vendor + struct.pack("<I", len(comments))
    for c in comments:
        c = c.encode("utf-8") if isinstance(c, str) else c
        out += struct.pack("<I", len(c)) + c
    return out


def flac_picture(kind, pic, mime=b"image/png", description=b""):
    return (struct.pack(">I", kind) + struct.pack(">I", len(mime)) + mime + struct.pack(">I", len(description)) +
            description + struct.pack(">IIII", 4, 4, 24, 0) + struct.pack(">I", len(pic)) + pic)


STREAMINFO = flac_block(0, bytes(34))


def make_flac():
    t = "flac_tags"
    put(t, "comments_picture", b"fLaC" + STREAMINFO + flac_block(4, vorbis_comments(
        ["ARTIST=Band", "album=Record", "Title= Song ", "DATE=2020"])) + flac_block(6, flac_picture(3, PNG), True))
    put(t, "after_id3", id3_tag(3, id3_frame("TIT2", latin1("Id3 first"), 3)) + b"fLaC" + STREAMINFO +
        flac_block(4, vorbis_comments(["TITLE=Flac title", "YEAR=1980"]), True))
    put(t, "id3_with_footer", b"ID3\4\0\x10" + syncsafe(0) + b"3DI\4\0\x10" + syncsafe(0) + b"fLaC" + STREAMINFO +
        flac_block(4, vorbis_comments(["ARTIST=Footer"]), True))
    put(t, "two_pictures", b"fLaC" + STREAMINFO + flac_block(6, flac_picture(0, GIF, b"image/gif")) +
        flac_block(6, flac_picture(3, JPEG, b"image/jpeg", b"front")) + flac_block(1, bytes(16), True))
    put(t, "odd_comments", b"fLaC" + STREAMINFO + flac_block(4, vorbis_comments(
        ["=no name", "NOEQUALS", "ARTIST=", "artist=Second", "\u00c4LBUM=x", b"TITLE=\xff\xfe broken"]), True))
    put(t, "comment_count_lies", b"fLaC" + STREAMINFO + flac_block(4, struct.pack("<I", 2) + b"ab" + struct.pack("<I", 1000) +
                                                                   struct.pack("<I", 9) + b"ARTIST=x", True))
    put(t, "picture_length_lies", b"fLaC" + STREAMINFO + flac_block(6, flac_picture(3, PNG)[:-20], True))
    put(t, "block_past_end", b"fLaC" + STREAMINFO + b"\x04\xff\xff\xff" + vorbis_comments(["ARTIST=cut"]))
    put(t, "magic_only", b"fLaC")
    put(t, "not_flac", b"OggS\0\2" + bytes(20))


# ---------------------------------------------------------------- MP4


def box(kind, content):
    kind = kind.encode("latin-1") if isinstance(kind, str) else kind
    return struct.pack(">I", 8 + len(content)) + kind + content


def item(kind, payload, data_type=1):
    return box(kind, box("data", struct.pack(">II", data_type, 0) + payload))


def m4a(items, before=b"", extra_moov=b""):
    ilst = box("ilst", b"".join(items))
    meta = box("meta", b"\0\0\0\0" + box("hdlr", bytes(8) + b"mdirappl" + bytes(9)) + ilst)
    moov = box("moov", box("mvhd", bytes(100)) + extra_moov + box("udta", meta))
    return box("ftyp", b"M4A \0\0\0\0M4A mp42isom") + before + moov


def make_mp4():
    t = "mp4_tags"
    put(t, "items_cover", m4a([item("\xa9nam", "Title \u266b".encode()), item("\xa9ART", b"Artist"), item("\xa9alb", b"Album"),
                               item("\xa9day", b"2011"), item("covr", PNG, 14)]))
    put(t, "jpeg_cover_after_mdat", m4a([item("covr", JPEG, 13), item("\xa9nam", b" Spaced ")], box("mdat", bytes(64))))
    big = struct.pack(">I", 1) + b"mdat" + struct.pack(">Q", 16 + 32) + bytes(32)
    put(t, "largesize_mdat", m4a([item("\xa9ART", b"After 64-bit")], big))
    put(t, "size_zero_last", box("ftyp", b"M4A \0\0\0\0") + struct.pack(">I", 0) + b"moov" +
        box("udta", box("meta", b"\0\0\0\0" + box("ilst", item("\xa9nam", b"To the end")))))
    put(t, "item_without_data", m4a([box("\xa9nam", box("mean", b"\0\0\0\0com.apple.iTunes")), item("\xa9alb", b"")]))
    nested = item("\xa9nam", b"deep")
    for _ in range(14):
        nested = box("udta", nested)
    put(t, "nested_deep", box("moov", nested))
    put(t, "child_size_lies", m4a([box("\xa9nam", struct.pack(">I", 4000) + b"data" + bytes(8) + b"x")]))
    put(t, "box_too_small", box("ftyp", b"M4A ") + struct.pack(">I", 4) + b"moov")
    put(t, "meta_short", box("moov", box("udta", box("meta", b"\0\0"))))


def lzw_literals(pixels, code_size):
    """Each pixel as its own LZW code, with the code widths a decoder expects."""
    clear = 1 << code_size
    width, next_code, codes = code_size + 1, clear + 2, [(clear, code_size + 1)]
    for i, p in enumerate(pixels):
        codes.append((p, width))
        if i > 0 and next_code < 4096:
            next_code += 1
            if next_code == (1 << width) and width < 12:
                width += 1
    codes.append((clear + 1, width))
    out, bits, n = bytearray(), 0, 0
    for code, w in codes:
        bits |= code << n
        n += w
        while n >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            n -= 8
    if n:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(width, height, palette, pixels, transparent=None, interlaced=False, code_size=2):
    table = b"".join(bytes(c) for c in palette)
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0) + table
    if transparent is not None:
        out += b"!\xf9\x04\x01\x00\x00" + bytes([transparent]) + b"\x00"
    out += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0x40 if interlaced else 0)
    data = lzw_literals(pixels, min(code_size, 8))
    return out + bytes([code_size, len(data)]) + data + b"\x00;"


def make_picture():
    t = "picture"
    put(t, "png", PNG)
    put(t, "jpeg", JPEG)
    put(t, "gif", GIF)
    put(t, "png_huge_header", PNG[:16] + struct.pack(">II", 100000, 2) + PNG[24:])
    put(t, "png_cut", PNG[: len(PNG) // 2])
    put(t, "jpeg_cut", JPEG[: len(JPEG) // 2])
    put(t, "gif_wide", GIF[:6] + struct.pack("<HH", 9000, 1) + GIF[10:])
    put(t, "jpeg_no_frame", b"\xff\xd8\xff\xe0\0\x10JFIF\0\1\1\0\0\1\0\1\0\0\xff\xd9")
    # A 3 x 2 GIF by hand (LZW codes of single pixels), one with a transparent colour, one
    # interlaced, and one whose LZW code size (20) once made the decoder write past its tables.
    palette = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
    put(t, "gif_by_hand", gif(3, 2, palette, [0, 1, 2, 3, 2, 1]))
    put(t, "gif_transparent", gif(3, 2, palette, [0, 1, 2, 3, 2, 1], transparent=1))
    put(t, "gif_interlaced", gif(2, 9, palette, [i % 4 for i in range(18)], interlaced=True))
    put(t, "regress_gif_code_size_20", gif(1, 1, palette, [0], code_size=20))


# ---------------------------------------------------------------- JSON files


def js(value):
    return json.dumps(value, indent=2, ensure_ascii=False)


def analysis(stems=None, **extra):
    doc = {
        "raw_peaks": [0.5, 1.0, 1.5, 2.0],
        "onset_env": [0.0, 0.25, 1.0, 0.5],
        "kick_peaks": [0.5, 1.5], "snare_peaks": [1.0, 2.0], "hihats_peaks": [0.5, 0.75, 1.0],
        "toms_peaks": [], "openhats_peaks": [1.25], "ride_peaks": [], "claps_peaks": [2.0], "crash_peaks": [0.5],
        "shaker_peaks": [],
        "kick_onset": [0.0, 1.0], "snare_onset": [0.0, 0.5],
        "bpm": 120.0, "grid": [0.5, 1.0, 1.5, 2.0], "anchor_time": 0.5,
        "stems": stems if stems is not None else {"drums": "Full_Mixes/Song/Whole_Song/drums.flac",
                                                  "bass": "Full_Mixes/Song/Whole_Song/bass.flac", "other": "", "vocals": ""},
        "key": "A minor", "time": "0:12",
    }
    doc.update(extra)
    return doc


def make_analysis():
    t = "analysis_file"
    put(t, "service_file", js(analysis()))
    put(t, "drums_only", js(analysis({"drums": "Isolated_Drums/Loop/Whole_Song/drums.flac"})))
    put(t, "stems_escape", js(analysis({"drums": "../outside/drums.flac", "bass": "/etc/passwd",
                                        "other": "Full_Mixes/Song/Whole_Song/elsewhere/drums.flac", "vocals": 7})))
    put(t, "odd_values", js(analysis(None, bpm="128.5 bpm", grid="none", anchor_time=-3, raw_peaks=[True, "2", None, [1], {"a": 1}])))
    put(t, "tempo_edges", '{"bpm": 1e999, "anchor_time": 1e400, "grid": [1e308, -1e308, 1e999], "kick_peaks": [-0.0]}')
    put(t, "tempo_too_fast", js({"bpm": 1000.5, "stems": None}))
    put(t, "status_reply", js(dict(analysis(), progress=1.0, message="Analysis complete", download_url="http://127.0.0.1:1/download/x")))
    put(t, "status_failed", js({"progress": -1, "message": "All slots busy (429)"}))
    put(t, "not_object", "[1, 2, 3]")
    put(t, "not_json", "this is not JSON")
    put(t, "utf16_bom", "\ufeff" .encode("utf-16-le") + js({"bpm": 99}).encode("utf-16-le"))
    put(t, "big_integers", '{"bpm": 99999999999999999999, "raw_peaks": [-9223372036854775808, 18446744073709551615]}')
    # Deeper than the parser's stack holds (it once ended the program).
    put(t, "regress_nested_deep", '{"bpm": 120, "grid": ' + "[" * 100000)


def session_document():
    pad = {"start": 0, "length": 100, "gain": 0, "pan": 0, "delay": 0, "attack": 0.5, "hold": 100, "decay": 5,
           "sustain": 70, "release": 10, "pitch": 0, "fine": 0, "drive": 0, "punch": 0, "tone": 0, "width": 50,
           "eq_low_freq": 100, "eq_low_gain": 0, "eq_mid_freq": 1000, "eq_mid_gain": 0, "eq_high_freq": 8000,
           "eq_high_gain": 0, "reverse": False, "normalize": True}
    pattern = {"kick": [0, 1920], "snare": [960, 2880], "clap": [], "hats": [0, 480, 960], "open_hat": [],
               "crash": [0], "ride": [], "toms": [], "bar_count": 3, "first_bar_index": 2,
               "first_bar_start": 2.0, "first_bar_end": 4.0, "time_sig_bars": 1}
    lane = {"threshold": 0.3, "vol": 1.0, "pan": 0.0, "mute": False, "solo": False, "attack": 1.0, "release": 50.0,
            "snap_id": 4, "peaks": [{"time": 0.5, "user": False, "grid": 0}, {"time": 1.25, "user": True, "grid": 0.25}]}
    return {
        "bpm": 120.0,
        "user_bpm": 121.5, "user_base_grid_bpm": 0, "user_matched_bpm_state": False, "user_grid_shift": 0.01,
        "user_grid_offset": -0.02, "user_pivot_time": -1, "user_primary_anchor": 0.5, "user_dynamic_mode": True,
        "user_secondary_anchors": [4.0, 8.0],
        "user_edits": {
            "trim_start": 0.0, "trim_end": 12.0, "metronome_on": True, "metronome_vol": 0.8,
            "mixer": {"toggles": [True, True, False, True], "vols": [0, -6, -3, 0], "pans": [0, -0.5, 0.5, 0]},
            "best_patterns": {"time_sig_bars": 1, "archetype_index": 0, "page": 0, "midi_mode": False,
                              "channel_mutes": [False] * 9, "patterns_4_4": [pattern], "patterns_8_4": []},
            "editor_lanes": [lane, None, lane],
            "editor_magnet": True, "editor_range_id": 2, "editor_beat_idx": 16, "editor_snap_id": 3,
            "sample_extractor": {"thresholds": [0.5] * 9, "last_analyzed_thresholds": [0.5] * 9,
                                 "last_analyzed_user_notes_count": [0] * 9, "selected_pad": 3, "active_version": 1,
                                 "hit_start_pct": 0.1, "hit_end_pct": 0.9, "last_extracted_time": 2.5,
                                 "custom_v1_times": {"Kick": 0.5, "Snare": 1.0},
                                 "pads": [[pad, pad], None, [None, pad]]},
            "future_key": {"kept": [1, "two"]},
        },
    }


def make_session():
    t = "session_edits"
    doc = session_document()
    put(t, "full_document", js(doc))
    wrong = json.loads(json.dumps(doc))
    wrong["user_bpm"] = 0
    wrong["user_base_grid_bpm"] = -5
    wrong["user_edits"]["mixer"]["pans"] = [9, -9, "x", None]
    wrong["user_edits"]["editor_lanes"] = [{"threshold": 7, "vol": -1, "pan": 3, "snap_id": 99, "peaks": [{"time": "1"}, 5]}] * 11
    wrong["user_edits"]["best_patterns"] = {"time_sig_bars": 7, "page": 5, "archetype_index": -3,
                                            "patterns_4_4": [{"kick": [-1, 99999999, "3"], "time_sig_bars": 2}, 5]}
    wrong["user_edits"]["sample_extractor"] = {"selected_pad": 40, "active_version": -2, "hit_start_pct": 2,
                                               "last_extracted_time": -9, "thresholds": [0, 1, 2],
                                               "pads": [[{"gain": 1000, "hold": 0, "eq_low_freq": 1e9}]] * 20}
    put(t, "out_of_range", js(wrong))
    put(t, "nulls_and_types", js({"user_bpm": None, "user_edits": {"mixer": [], "editor_lanes": {}, "trim_start": None,
                                                                   "sample_extractor": {"pads": {}, "custom_v1_times": []}}}))
    put(t, "strings_for_numbers", js({"user_bpm": "140", "user_grid_shift": "0.5s", "user_edits": {"editor_range_id": "3",
                                                                                               "metronome_on": "yes"}}))
    put(t, "huge_numbers", '{"user_bpm": 1e999, "user_grid_shift": -1e999, "user_edits": {"editor_beat_idx": 1e300, '
                           '"trim_end": 1e308, "best_patterns": {"archetype_index": 99999999999999999999}}}')
    put(t, "empty_object", "{}")
    put(t, "not_object", "[]")


def make_settings():
    t = "settings_file"
    put(t, "defaults", js({"ai_quality": 1, "grid_mode": 1, "export_bit_depth_id": 2, "metronome_volume": 1.7,
                           "diamond_sparkles": True, "starfield_anim": True, "show_tooltips": True, "ui_scale_id": 1}))
    put(t, "changed", js({"grid_mode": 2, "export_bit_depth_id": 3, "metronome_volume": 0.25, "ui_scale_id": 4,
                          "show_tooltips": False}))
    put(t, "wrong_types", js({"grid_mode": "2", "export_bit_depth_id": [1], "metronome_volume": "loud",
                              "diamond_sparkles": "no", "ui_scale_id": None}))
    put(t, "out_of_range", '{"grid_mode": 2147483648, "export_bit_depth_id": -7, "metronome_volume": -1e999, "ui_scale_id": 1e300}')
    put(t, "not_object", '"settings"')
    put(t, "empty", "")


def make_library_index():
    t = "library_index"
    put(t, "index", js({"version": 1, "songs": {
        "Full_Mixes/Song/Whole_Song": {"size": 1234, "mtime": 1700000000123, "bpm": "120.0", "key": "A minor",
                                       "time": "3:12", "artist": "Band", "album": "Record"},
        "Isolated_Drums/Loop \u00e9/Range_0.00s-12.00s": {"size": 10, "mtime": 5, "bpm": "", "key": "", "time": "0:12",
                                                          "artist": "", "album": ""}}}))
    put(t, "wrong_version", js({"version": 2, "songs": {}}))
    put(t, "odd_records", js({"version": "1", "songs": {"a": 5, "b": {"size": "12", "mtime": True, "bpm": 120.5,
                                                                   "artist": ["x"]}, "c": None}}))
    put(t, "huge_numbers", '{"version": 1, "songs": {"a": {"size": 1e300, "mtime": -1e300, "bpm": 1e999}}}')
    put(t, "version_huge", '{"version": 1e300, "songs": {}}')
    put(t, "songs_array", '{"version": 1, "songs": [1, 2]}')


def make_recent():
    t = "recent_tracks"
    lib = "$LIB/"
    projects = ["Full_Mixes/Song One/Whole_Song", "Full_Mixes/Song One/Range_10.00s-40.00s", "Isolated_Drums/Loop/Whole_Song"]
    put(t, "three_projects", b"\x02" + "\n".join(lib + p for p in projects).encode())
    put(t, "duplicates_case_blanks", b"\x01" + ("\n\n  " + lib + projects[0].upper() + "  \n" + lib + projects[0] + "\n\n" +
                                               lib + projects[2] + "\r\n" + lib + projects[0] + "\n").encode())
    put(t, "missing_and_relative", b"\x04" + ("relative/path\n/no/such/folder\n" + lib + "Full_Mixes/No Analysis/Whole_Song\n" +
                                             lib + "Full_Mixes/plain.txt\n" + lib + projects[1]).encode())
    put(t, "many_lines", b"\x00" + "\n".join(lib + projects[i % 3] + ("/." if i % 2 else "") for i in range(12)).encode())
    put(t, "empty", b"\x03")
    put(t, "binary", b"\x05\0\xff\xfe" + lib.encode() + b"\n\r\r\n\0")


# ---------------------------------------------------------------- results archive


def zip_bytes(entries, compression=zipfile.ZIP_DEFLATED):
    """entries: (name, bytes) or (ZipInfo, bytes)."""
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", compression) as z:
        for name, data in entries:
            if isinstance(name, zipfile.ZipInfo):
                z.writestr(name, data)
            else:
                info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
                info.compress_type = compression
                z.writestr(info, data)
    return buf.getvalue()


def results_entries(song="Song", project="Whole_Song", category="Full_Mixes"):
    base = "%s/%s/%s/" % (category, song, project)
    return [(base + "analysis_data.json", js(analysis())), (base + "drums.flac", b"fLaC new drums"),
            (base + "bass.flac", b"fLaC new bass"), (base + "separated_drums/kick.flac", b"fLaC new kick")]


def symlink_entry(name, target):
    info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
    info.create_system = 3
    info.external_attr = (0o120777 << 16)
    return (info, target)


def make_archive():
    t = "results_archive"
    put(t, "replaces_project", b"\x01" + zip_bytes(results_entries()))
    put(t, "new_song", b"\x02" + zip_bytes([("Full_Mixes/", b""), ("Full_Mixes/New Song/", b"")] + results_entries("New Song")))
    put(t, "stored_range", b"\x03" + zip_bytes(results_entries("Loop", "Range_0.00s-12.00s", "Isolated_Drums"), zipfile.ZIP_STORED))
    put(t, "no_drums_path", b"\x00" + zip_bytes(results_entries()))
    put(t, "parent_entries", b"\x01" + zip_bytes(results_entries() + [("../escaped.txt", b"x"),
                                                                       ("Full_Mixes/../../escaped_deeper.txt", b"x")]))
    put(t, "absolute_entry", b"\x02" + zip_bytes([("/tmp/TAMRIL_absolute.txt", b"x")] + results_entries("New Song")))
    put(t, "backslash_entry", b"\x02" + zip_bytes([("Full_Mixes\\New Song\\..\\..\\..\\escaped.txt", b"x")]))
    put(t, "symlink_entry", b"\x02" + zip_bytes(results_entries("New Song") + [symlink_entry("Full_Mixes/New Song/link", b"../../..")]))
    put(t, "file_where_folder", b"\x02" + zip_bytes([("Metronome/click_high.wav/inside.txt", b"x")] + results_entries("New Song")))
    put(t, "folder_where_file", b"\x02" + zip_bytes([("library_index.json/", b"")] + results_entries("New Song")))
    put(t, "duplicate_entries", b"\x02" + zip_bytes(results_entries("New Song") + [("Full_Mixes/New Song/Whole_Song/drums.flac", b"second")]))
    put(t, "project_too_shallow", b"\x04" + zip_bytes([("Full_Mixes/Song/analysis_data.json", b"{}")]))
    put(t, "outside_project_path", b"\x05" + zip_bytes(results_entries()))
    put(t, "empty_zip", b"\x01" + zip_bytes([]))
    put(t, "folders_only", b"\x01" + zip_bytes([("Full_Mixes/", b""), ("Full_Mixes/Song/", b"")]))
    full = zip_bytes(results_entries("Cut"))
    put(t, "cut_in_half", b"\x01" + full[: len(full) // 2])
    put(t, "not_zip", b"\x01this is not a ZIP archive")
    # Declares far more than it holds: the entry's stated size is a lie.
    lie = bytearray(zip_bytes([("Full_Mixes/Lie/Whole_Song/drums.flac", b"small")], zipfile.ZIP_STORED))
    cd = lie.rfind(b"PK\x01\x02")
    struct.pack_into("<I", lie, cd + 24, 1 << 30)
    put(t, "size_lie", b"\x02" + bytes(lie))


# ---------------------------------------------------------------- audio


def make_audio():
    t = "audio_decode"
    # The first byte picks the extension: .m4a, .aac, .wma, .mp3, .M4A.
    put(t, "m4a_aac", bytes([0]) + ffmpeg(tone(0.2) + ["-c:a", "aac", "-b:a", "16k"], ".m4a"))
    put(t, "m4a_alac", bytes([0]) + ffmpeg(tone(0.05, 8000, 2) + ["-c:a", "alac"], ".m4a"))
    put(t, "adts_aac", bytes([1]) + ffmpeg(tone(0.2) + ["-c:a", "aac", "-b:a", "16k", "-f", "adts"], ".aac"))
    put(t, "wma", bytes([2]) + ffmpeg(tone(0.2) + ["-c:a", "wmav2", "-b:a", "24k"], ".wma"))
    put(t, "mp3_cbr", bytes([3]) + ffmpeg(tone(0.2) + ["-c:a", "libmp3lame", "-b:a", "8k"], ".mp3"))
    put(t, "mp3_stereo_vbr", bytes([3]) + ffmpeg(tone(0.2, 16000, 2) + ["-c:a", "libmp3lame", "-q:a", "9"], ".mp3"))
    put(t, "mp4_aac", bytes([4]) + ffmpeg(tone(0.1, 8000, 2) + ["-c:a", "aac", "-b:a", "16k"], ".mp4"))
    mp3 = ffmpeg(tone(0.2) + ["-c:a", "libmp3lame", "-b:a", "8k"], ".mp3")
    put(t, "mp3_named_m4a", bytes([0]) + mp3)
    put(t, "mp3_cut", bytes([3]) + mp3[: len(mp3) // 3])
    aac = ffmpeg(tone(0.2) + ["-c:a", "aac", "-b:a", "16k"], ".m4a")
    put(t, "m4a_cut", bytes([0]) + aac[: len(aac) // 2])
    put(t, "garbage", bytes([2]) + b"\x30\x26\xb2\x75" + bytes(60))


def wav(samples, rate=8000, channels=1, bits=8, fmt=1, declared=None):
    data = bytes(samples)
    block = channels * bits // 8
    size = len(data) if declared is None else declared
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, fmt, channels, rate, rate * block, block, bits) + b"data" + struct.pack("<I", size) + data)


def make_click():
    t = "metronome_click"
    # The first byte: extension index (of 7) + 7 * bit depth index (16, 24, 32).
    click = [128 + (40 if i % 8 < 4 else -40) for i in range(200)]
    put(t, "wav_8bit", bytes([0]) + wav(click))
    put(t, "wav_24_to_16", bytes([0]) + ffmpeg(tone(0.02, 44100) + ["-c:a", "pcm_s24le"], ".wav"))
    put(t, "wav_float_to_32", bytes([0 + 14]) + ffmpeg(tone(0.02, 44100, 2) + ["-c:a", "pcm_f32le"], ".wav"))
    put(t, "aiff", bytes([1 + 7]) + ffmpeg(tone(0.02, 22050) + ["-c:a", "pcm_s16be"], ".aiff"))
    put(t, "flac", bytes([4]) + flac(tone(0.02, 22050)))
    put(t, "mp3", bytes([3 + 7]) + ffmpeg(tone(0.05, 22050) + ["-c:a", "libmp3lame", "-b:a", "8k"], ".mp3"))
    put(t, "too_long", bytes([0]) + wav(click, 8000, 1, 8, 1, 8000 * 11))
    put(t, "unsupported", bytes([6]) + wav(click))
    put(t, "upper_case_ext", bytes([5]) + wav(click))
    put(t, "wav_no_data", bytes([0]) + wav([]))
    put(t, "not_audio", bytes([2]) + b"FORM\0\0\0\x04AIFF")


# ---------------------------------------------------------------- service


def make_service():
    t = "service_requests"
    put(t, "ticket", b"\x00" + js({"filename": "My Song.mp3", "duration": 183.5}).encode())
    put(t, "ticket_odd_name", b"\x00" + js({"filename": "../..\\a..b\u0001\u00e9\u6f22" + "x" * 300 + ".wav"}).encode())
    put(t, "ticket_wide_name", b"\x00" + js({"filename": "\u97f3" * 120 + ".flac", "duration": 60}).encode())
    put(t, "ticket_bad", b"\x00" + js({"filename": 5, "duration": "long"}).encode())
    put(t, "process", b"\x01" + js({"r2_object_key": "$KEY", "mode": "FULL_MIX", "trim_start": 0, "trim_end": 30,
                                    "is_pre_trimmed": True, "is_whole_song": False, "duration": 30}).encode())
    put(t, "process_bad", b"\x01" + js({"r2_object_key": "uploads/00000000_x.wav", "mode": "DRUMS_ONLY", "trim_start": 5,
                                        "trim_end": 1e999}).encode())
    put(t, "process_short", b"\x01" + js({"r2_object_key": "$KEY", "mode": "DRUMS_ONLY", "trim_start": 3, "trim_end": 8}).encode())
    put(t, "status", b"\x02" + js({"song_name": "$SONG"}).encode())
    put(t, "status_bad_name", b"\x02" + js({"song_name": "../$SONG"}).encode())
    put(t, "status_unknown", b"\x02" + js({"song_name": "0a1b2c3d_Nobody"}).encode())
    put(t, "download", b"\x03$SONG")
    put(t, "download_bad", b"\x03../../etc/passwd")
    put(t, "fault_rule", b"\x04" + js({"route": "/status", "skip": 2, "times": 1, "reply": "fail_job",
                                       "message": "All slots busy (429)"}).encode())
    put(t, "fault_rule_bad", b"\x04" + js({"route": "status", "status": 999, "delay_ms": -1, "reply": "nope"}).encode())
    put(t, "fault_rule_numbers", b"\x04" + '{"route": "/x", "skip": 1e300, "times": -1e300, "status": 1e10}'.encode())
    put(t, "not_object", b"\x02[\"not\", \"an\", \"object\"]")
    put(t, "not_json", b"\x00this is not JSON")
    # A body as large as the service takes, nested deeper than the parser's stack holds.
    put(t, "regress_nested_deep", b"\x02" + b"[" * 65536)

    t = "service_upload"
    # The first byte: file name index (of 12), 0x10 FLAC content type,
    # 0x40 a selection inside the upload.
    put(t, "wav_short", bytes([0]) + wav([128] * 800))
    put(t, "wav_claims_long", bytes([0]) + wav([128] * 64, 8000, 1, 8, 1, 8000 * 12))
    put(t, "flac_short", bytes([1 | 0x10]) + flac(tone(0.5)))
    put(t, "mp3_short", bytes([2 | 0x40]) + ffmpeg(tone(0.5) + ["-c:a", "libmp3lame", "-b:a", "8k"], ".mp3"))
    put(t, "m4a_short", bytes([3]) + ffmpeg(tone(0.3) + ["-c:a", "aac", "-b:a", "16k"], ".m4a"))
    put(t, "ogg_short", bytes([5]) + ffmpeg(tone(0.3) + ["-c:a", "libvorbis"], ".ogg"))
    put(t, "garbage_bin", bytes([9]) + b"\0\1\2\3 not audio")
    put(t, "empty", bytes([8]))


def main():
    if shutil.which("ffmpeg") is None:
        sys.exit("make_corpus.py: ffmpeg is needed (scripts/bootstrap.sh installs it)")
    # Some archives hold the same name twice on purpose.
    warnings.simplefilter("ignore", UserWarning)
    for maker in (make_id3, make_flac, make_mp4, make_picture, make_analysis, make_session, make_settings,
                  make_library_index, make_recent, make_archive, make_audio, make_click, make_service):
        maker()


if __name__ == "__main__":
    main()
