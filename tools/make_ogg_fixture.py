#!/usr/bin/env python3
"""Writes tests/data/audio/tone_stereo.ogg, the small OGG Vorbis file the audio decoder tests read.

0.25 s, 22050 Hz stereo: 440 Hz on the left, 660 Hz on the right, amplitude 0.5. Encoded with
Debian's libvorbisenc (packages libvorbisenc2, libvorbis0a, libogg0) through ctypes, so no
encoder tool or development package is needed. The output is deterministic (fixed stream serial).

    python3 tools/make_ogg_fixture.py [output.ogg]
"""
import ctypes
import math
import pathlib
import sys

RATE = 22050
FRAMES = RATE // 4
TONES = (440.0, 660.0)
AMPLITUDE = 0.5
SERIAL = 0x4B41  # fixed, so the file is the same on every run
STATE_BYTES = 1 << 16  # opaque libvorbis/libogg states: comfortably larger than the real structs


class OggPacket(ctypes.Structure):
    _fields_ = [("packet", ctypes.c_void_p), ("bytes", ctypes.c_long), ("b_o_s", ctypes.c_long),
                ("e_o_s", ctypes.c_long), ("granulepos", ctypes.c_int64), ("packetno", ctypes.c_int64)]


class OggPage(ctypes.Structure):
    _fields_ = [("header", ctypes.c_void_p), ("header_len", ctypes.c_long),
                ("body", ctypes.c_void_p), ("body_len", ctypes.c_long)]


def state():
    return ctypes.create_string_buffer(STATE_BYTES)


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).resolve().parent.parent / "tests/data/audio/tone_stereo.ogg"
    ogg = ctypes.CDLL("libogg.so.0")
    vorbis = ctypes.CDLL("libvorbis.so.0")
    enc = ctypes.CDLL("libvorbisenc.so.2")
    vorbis.vorbis_analysis_buffer.restype = ctypes.POINTER(ctypes.POINTER(ctypes.c_float))
    enc.vorbis_encode_init_vbr.argtypes = [ctypes.c_void_p, ctypes.c_long, ctypes.c_long, ctypes.c_float]

    vi, vc, vd, vb, os_ = state(), state(), state(), state(), state()
    vorbis.vorbis_info_init(vi)
    if enc.vorbis_encode_init_vbr(vi, 2, RATE, ctypes.c_float(0.2)) != 0:
        sys.exit("libvorbisenc refused the settings")
    vorbis.vorbis_comment_init(vc)
    vorbis.vorbis_analysis_init(vd, vi)
    vorbis.vorbis_block_init(vd, vb)
    ogg.ogg_stream_init(os_, SERIAL)

    data = bytearray()
    page = OggPage()

    def take_page():
        data.extend(ctypes.string_at(page.header, page.header_len))
        data.extend(ctypes.string_at(page.body, page.body_len))

    headers = [OggPacket(), OggPacket(), OggPacket()]
    vorbis.vorbis_analysis_headerout(vd, vc, *[ctypes.byref(h) for h in headers])
    for h in headers:
        ogg.ogg_stream_packetin(os_, ctypes.byref(h))
    while ogg.ogg_stream_flush(os_, ctypes.byref(page)):
        take_page()

    def drain():
        packet = OggPacket()
        while vorbis.vorbis_analysis_blockout(vd, vb) == 1:
            vorbis.vorbis_analysis(vb, None)
            vorbis.vorbis_bitrate_addblock(vb)
            while vorbis.vorbis_bitrate_flushpacket(vd, ctypes.byref(packet)):
                ogg.ogg_stream_packetin(os_, ctypes.byref(packet))
                while ogg.ogg_stream_pageout(os_, ctypes.byref(page)):
                    take_page()

    buffers = vorbis.vorbis_analysis_buffer(vd, FRAMES)
    for ch, freq in enumerate(TONES):
        for i in range(FRAMES):
            buffers[ch][i] = AMPLITUDE * math.sin(2.0 * math.pi * freq * i / RATE)
    vorbis.vorbis_analysis_wrote(vd, FRAMES)
    drain()
    vorbis.vorbis_analysis_wrote(vd, 0)  # end of stream
    drain()
    while ogg.ogg_stream_flush(os_, ctypes.byref(page)):
        take_page()

    ogg.ogg_stream_clear(os_)
    vorbis.vorbis_block_clear(vb)
    vorbis.vorbis_dsp_clear(vd)
    vorbis.vorbis_comment_clear(vc)
    vorbis.vorbis_info_clear(vi)
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(bytes(data))
    print(f"{out}: {len(data)} bytes")


if __name__ == "__main__":
    main()
