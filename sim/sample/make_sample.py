#!/usr/bin/python3
"""Writes the simulator's sample phone into the folder given (default: beside this script).

Run with a Python that has PIL (python3-pil). The output is committed, so building the
simulator needs neither Python nor PIL; run this again only to change the sample.
"""
import io
import math
import os
import struct
import sys
import zipfile

from PIL import Image, ImageDraw

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "phone")


def write(path, data):
    full = os.path.join(OUT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def midi(notes, tempo_us=500000):
    """A format-0 MIDI file playing the notes (pitch, ticks) one after another."""
    track = bytearray(b"\x00\xff\x51\x03" + tempo_us.to_bytes(3, "big"))
    track += b"\x00\xc0\x0b"  # programme: vibraphone
    for pitch, ticks in notes:
        track += bytes([0x00, 0x90, pitch, 0x60])
        track += varlen(ticks) + bytes([0x80, pitch, 0x40])
    track += b"\x00\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96)
    return header + b"MTrk" + struct.pack(">I", len(track)) + bytes(track)


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def wav(frequency, seconds=0.25, rate=8000):
    """8-bit mono PCM: a tone that fades out."""
    count = int(rate * seconds)
    samples = bytes(
        int(128 + 100 * (1 - i / count) * math.sin(2 * math.pi * frequency * i / rate))
        for i in range(count))
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


def mp3_silence(frames=12):
    """MPEG-1 Layer III frames, 128 kbit/s, 44.1 kHz, all-zero side information: silence."""
    frame = b"\xff\xfb\x90\x64" + bytes(417 - 4)
    return frame * frames


def jpeg(size, draw_fn, quality=80):
    image = Image.new("RGB", size)
    draw_fn(image, ImageDraw.Draw(image))
    out = io.BytesIO()
    image.save(out, "JPEG", quality=quality)
    return out.getvalue()


def gradient(top, bottom):
    def paint(image, draw):
        w, h = image.size
        for y in range(h):
            t = y / max(1, h - 1)
            draw.line([(0, y), (w, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    return paint


def picture(index):
    """Eight different scenes: sky and sea, sunset, shapes on colours."""
    palettes = [((40, 90, 200), (170, 220, 255)), ((250, 120, 40), (80, 20, 90)),
                ((20, 120, 60), (200, 240, 160)), ((230, 230, 240), (120, 120, 150)),
                ((10, 10, 40), (60, 40, 120)), ((255, 220, 120), (240, 120, 60)),
                ((90, 200, 220), (20, 60, 120)), ((200, 60, 80), (255, 210, 220))]
    top, bottom = palettes[index % len(palettes)]

    def paint(image, draw):
        gradient(top, bottom)(image, draw)
        w, h = image.size
        r = min(w, h) // 5
        cx, cy = w * (2 + index % 3) // 6, h // 3 + (index % 2) * h // 6
        draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(255, 240, 150 - 10 * index))
        draw.polygon([(0, h), (w // 3, h * 2 // 3), (w * 2 // 3, h), ], fill=(30, 70 + 20 * index % 120, 40))
        draw.rectangle([w * 3 // 5, h * 3 // 5, w * 4 // 5, h - 4], fill=(120, 60, 30))
        draw.polygon([(w * 3 // 5 - 6, h * 3 // 5), (w * 7 // 10, h // 2), (w * 4 // 5 + 6, h * 3 // 5)],
                     fill=(170, 30, 30))
    return paint


def film_frame(index):
    def paint(image, draw):
        gradient((20, 20, 20), (70, 70, 90))(image, draw)
        w, h = image.size
        for x in range(4, w, 12):
            draw.rectangle([x, 2, x + 6, 7], fill=(230, 230, 230))
            draw.rectangle([x, h - 8, x + 6, h - 3], fill=(230, 230, 230))
        draw.polygon([(w // 3, h // 4), (w // 3, h * 3 // 4), (w * 3 // 4, h // 2)],
                     fill=(240, 200 - 60 * index, 60))
    return paint


def three_gp(seed):
    """The start of an ISO media file (ftyp box) followed by filler; not playable."""
    ftyp = struct.pack(">I", 24) + b"ftyp3gp4" + struct.pack(">I", 0x200) + b"isom3gp4"
    filler = bytes((seed * 31 + i * 7) & 0xFF for i in range(3000))
    return ftyp + struct.pack(">I", 8 + len(filler)) + b"free" + filler


def jar(name, vendor):
    manifest = (f"Manifest-Version: 1.0\r\nMIDlet-Name: {name}\r\nMIDlet-Vendor: {vendor}\r\n"
                f"MIDlet-Version: 1.0\r\nMIDlet-1: {name},/icon.png,{name.replace(' ', '')}\r\n"
                "MicroEdition-Profile: MIDP-2.0\r\nMicroEdition-Configuration: CLDC-1.1\r\n")
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("META-INF/MANIFEST.MF", manifest)
        z.writestr(name.replace(" ", "") + ".class", bytes(range(256)) * 4)
    return out.getvalue(), manifest


def main():
    write("Audios/Ringing.mid", midi([(72, 96), (76, 96), (79, 96), (84, 192)] * 2))
    write("Audios/Doorbell.mid", midi([(76, 192), (72, 288)]))
    write("Audios/Beep.wav", wav(880))
    write("Audios/Chime.wav", wav(660, 0.4))
    write("Audios/Silence.mp3", mp3_silence())

    tones = {"MessageTone": [f"Message{i}.mid" for i in range(1, 9)],
             "CamTone": [f"shutter0{i}.wav" for i in range(1, 6)],
             "FlipTone": ["fliptone1.mid", "fliptone2.mid"],
             "Midis": ["success.mid", "failure.mid", "LowBattery.mid"]}
    for folder, names in tones.items():
        for i, name in enumerate(names):
            if name.endswith(".wav"):
                write(f"{folder}/{name}", wav(400 + 150 * i, 0.15))
            else:
                write(f"{folder}/{name}", midi([(60 + 2 * i, 48), (67 + i, 48), (72 + i, 96)]))

    for i, name in enumerate(["Beach.jpg", "Sunset.jpg", "Meadow.jpg", "Snow.jpg",
                              "Night.jpg", "Desert.jpg", "Lagoon.jpg", "Blossom.jpg"]):
        write(f"Images/{name}", jpeg((176, 144), picture(i)))
        write(f"Images/Thumbnails/{name}.jpg", jpeg((48, 40), picture(i), 70))

    for i, name in enumerate(["Party.3gp", "Skate.3gp"]):
        write(f"Videos/{name}", three_gp(i))
        write(f"Videos/Thumbnails/{name}.jpg", jpeg((48, 40), film_frame(i), 70))

    for slot, (name, vendor) in {0: ("Snake", "Zorvak Games"), 1: ("Sky Pilot", "Zorvak Games"),
                                 3: ("Pocket Chess", "Zorvak Labs")}.items():
        archive, manifest = jar(name, vendor)
        write(f"Java/{slot:02d}.jar", archive)
        write(f"Java/{slot:02d}.mnf", manifest.encode())
        descriptor = manifest + f"MIDlet-Jar-Size: {len(archive)}\r\nMIDlet-Jar-URL: {slot:02d}.jar\r\n"
        write(f"Java/{slot:02d}.jad", descriptor.encode())
    write("Java/contentInfo", b"".join(struct.pack("<HH", s, 1) for s in (0, 1, 3)))
    write("Java/pushlist", b"\x00\x00\x00\x00")


if __name__ == "__main__":
    main()
