#!/usr/bin/env python3
"""Generates Knockabout's sound effects and music loops into content/audio/ as 16-bit mono WAV.

Everything is synthesised here, with the standard library only, and deterministically: each sound
draws its noise from its own seeded generator, so running the script again writes the same bytes.

    python3 tools/gen_sounds.py [output-folder]

Effects are 22050 Hz mono. The music loops are 22050 Hz mono too, each over three minutes long so
that a player does not hear it repeat: a song of several sections played in passes, each pass in
another key with drums of its own, a whole number of beats long, every note starting at zero phase
and fading to silence inside its own slot, so one pass meets the next, and the end of a loop its
start, without a click.
"""
import math
import pathlib
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


# --- building blocks ---------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(xs, cutoff):
    """One-pole low-pass."""
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    y, out = 0.0, []
    for x in xs:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(xs, cutoff):
    return [x - l for x, l in zip(xs, lowpass(xs, cutoff))]


def bandpass(xs, centre, q):
    """RBJ band-pass (constant peak gain); `centre` is a number or a function of the sample index."""
    f = centre if callable(centre) else (lambda i: centre)
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for i, x in enumerate(xs):
        w = TAU * min(f(i), RATE * 0.45) / RATE
        alpha = math.sin(w) / (2.0 * q)
        a0 = 1.0 + alpha
        b0, b2 = alpha / a0, -alpha / a0
        a1, a2 = -2.0 * math.cos(w) / a0, (1.0 - alpha) / a0
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def resonator(xs, freq, decay):
    """Two-pole resonance ringing at `freq` Hz, dying by 1/e in `decay` seconds."""
    r = math.exp(-1.0 / (decay * RATE))
    c1, c2 = 2.0 * r * math.cos(TAU * freq / RATE), -r * r
    gain = 1.0 - r
    y1 = y2 = 0.0
    out = []
    for x in xs:
        y = gain * x + c1 * y1 + c2 * y2
        y2, y1 = y1, y
        out.append(y)
    return out


def sweep_sine(n, freq_at, amp_at):
    """A sine starting at zero phase whose frequency and amplitude follow functions of time."""
    phase, out = 0.0, []
    for i in range(n):
        t = i / RATE
        out.append(amp_at(t) * math.sin(phase))
        phase += TAU * freq_at(t) / RATE
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, x in enumerate(t):
            out[i] += x
    return out


def add_at(dest, src, start):
    for i, x in enumerate(src):
        j = start + i
        if j >= len(dest):
            break
        dest[j] += x


def scale(xs, k):
    return [x * k for x in xs]


def fade_edges(xs, fade_in=0.001, fade_out=0.005):
    """Start from and end at silence, so an effect never clicks."""
    n = len(xs)
    a, b = max(1, int(fade_in * RATE)), max(1, int(fade_out * RATE))
    out = list(xs)
    for i in range(min(a, n)):
        out[i] *= i / a
    for i in range(min(b, n)):
        out[n - 1 - i] *= i / b
    return out


def normalise(xs, peak):
    top = max(abs(x) for x in xs) or 1.0
    return [x * peak / top for x in xs]


def write_wav(path, xs):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(x * 32767))))) for x in xs)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


# --- effects ---------------------------------------------------------------------------------------

def hit_role():
    """A punch landing on a body: a falling low thump under a short slap."""
    rng = random.Random(101)
    n = int(0.3 * RATE)
    body = sweep_sine(n, lambda t: 55.0 + 110.0 * math.exp(-t / 0.035),
                      lambda t: min(1.0, t / 0.002) * math.exp(-t / 0.07))
    slap = [x * math.exp(-(i / RATE) / 0.012) for i, x in enumerate(lowpass(noise(rng, n), 2500.0))]
    out = [math.tanh(1.6 * x) for x in mix(body, scale(slap, 1.4))]
    return fade_edges(normalise(out, 0.9))


def fly():
    """A whoosh: band-passed noise whose centre rises and falls with its loudness."""
    rng = random.Random(202)
    seconds = 0.55
    n = int(seconds * RATE)

    def shape(i):
        return math.sin(math.pi * min(1.0, (i / RATE) / seconds))

    centre = lambda i: 350.0 + 1700.0 * shape(i) ** 2
    air = bandpass(noise(rng, n), centre, 1.4)
    hiss = bandpass(noise(rng, n), lambda i: 2.2 * centre(i), 2.0)
    out = [(a + 0.35 * h) * shape(i) ** 1.5 for i, (a, h) in enumerate(zip(air, hiss))]
    return fade_edges(normalise(out, 0.85))


def hit_ground():
    """A body hitting the ground: a dull, low thud without much top."""
    rng = random.Random(303)
    n = int(0.35 * RATE)
    thud = sweep_sine(n, lambda t: 45.0 + 50.0 * math.exp(-t / 0.05),
                      lambda t: min(1.0, t / 0.003) * math.exp(-t / 0.09))
    dirt = lowpass(lowpass(noise(rng, n), 600.0), 600.0)
    dirt = [x * math.exp(-(i / RATE) / 0.05) for i, x in enumerate(dirt)]
    knock = bandpass([x * math.exp(-(i / RATE) / 0.02) for i, x in enumerate(noise(rng, n))], 280.0, 3.0)
    out = mix(thud, scale(normalise(dirt, 1.0), 0.6), scale(normalise(knock, 1.0), 0.3))
    return fade_edges(normalise(out, 0.9))


def btn():
    """A button click: a very short bright tick."""
    rng = random.Random(404)
    n = int(0.06 * RATE)
    tone = sweep_sine(n, lambda t: 1800.0, lambda t: math.exp(-t / 0.006))
    tick = sweep_sine(n, lambda t: 3600.0, lambda t: math.exp(-t / 0.002))
    grit = [x * math.exp(-(i / RATE) / 0.0015) for i, x in enumerate(highpass(noise(rng, n), 2000.0))]
    return fade_edges(normalise(mix(tone, scale(tick, 0.5), scale(grit, 0.4)), 0.8), 0.0005, 0.01)


def wooden_box_broken():
    """A wooden box splitting: a big crack, then splinters, each ringing the wood's resonances."""
    rng = random.Random(505)
    n = int(0.7 * RATE)
    excite = [0.0] * n
    cracks = [(0.0, 1.0)] + sorted((rng.uniform(0.03, 0.38), rng.uniform(0.15, 0.55)) for _ in range(7))
    for when, strength in cracks:
        start = int(when * RATE)
        length = int(rng.uniform(0.001, 0.004) * RATE)
        add_at(excite, [strength * rng.uniform(-1.0, 1.0) for _ in range(length)], start)
    modes = [(190.0, 0.06, 0.6), (420.0, 0.045, 0.9), (760.0, 0.03, 1.0), (1250.0, 0.022, 0.8), (2150.0, 0.015, 0.6)]
    wood = mix(*[scale(resonator(excite, f, d), g) for f, d, g in modes])
    crunch = bandpass(excite, 2600.0, 1.2)
    thunk = sweep_sine(n, lambda t: 120.0, lambda t: min(1.0, t / 0.002) * math.exp(-t / 0.06))
    out = mix(normalise(wood, 1.0), scale(normalise(crunch, 1.0), 0.5), scale(thunk, 0.4))
    return fade_edges(normalise(out, 0.9), 0.0005, 0.05)


def btn_trigger():
    """A chime: two bell notes a fifth apart."""
    n = int(0.9 * RATE)
    partials = [(1.0, 1.0, 0.35), (2.0, 0.4, 0.2), (3.0, 0.2, 0.12), (4.2, 0.1, 0.08)]

    def bell(freq):
        return mix(*[sweep_sine(n, lambda t, r=r: freq * r, lambda t, a=a, d=d: a * min(1.0, t / 0.003) * math.exp(-t / d))
                     for r, a, d in partials])

    out = silence(0.9)
    add_at(out, bell(1318.5), 0)  # E6
    add_at(out, scale(bell(1975.5), 0.8), int(0.08 * RATE))  # B6
    return fade_edges(normalise(out, 0.8), 0.0005, 0.1)


def en():
    """A short cry: a synthetic voice, an 'a' vowel through formant resonances, pitch falling."""
    rng = random.Random(606)
    seconds = 0.55
    n = int(seconds * RATE)

    def pitch(t):
        rise = 440.0 + 60.0 * min(1.0, t / 0.04)
        fall = (t - 0.04) / (seconds - 0.04)
        base = rise if t < 0.04 else 500.0 * (230.0 / 500.0) ** (max(0.0, fall) ** 0.8)
        return base * (1.0 + 0.015 * math.sin(TAU * 6.0 * t))

    # Glottal source: harmonics with a falling tilt, band-limited to 5 kHz.
    source, phase = [], 0.0
    for i in range(n):
        f0 = pitch(i / RATE)
        harmonics = int(5000.0 // f0)
        source.append(sum(math.sin(k * phase) / k for k in range(1, harmonics + 1)))
        phase += TAU * f0 / RATE
    breath = scale(highpass(noise(rng, n), 1500.0), 0.05)
    voiced = mix(source, breath)
    # The vowel slides from an open 'a' towards a closed, nasal end.
    formants = [(lambda i: 850.0 - 250.0 * (i / n), 6.0, 1.0),
                (lambda i: 1250.0 - 150.0 * (i / n), 10.0, 0.6),
                (lambda i: 2600.0, 14.0, 0.3)]
    out = mix(*[scale(bandpass(voiced, f, q), g) for f, q, g in formants])
    env = [min(1.0, (i / RATE) / 0.025) * min(1.0, (seconds - i / RATE) / 0.15) for i in range(n)]
    return fade_edges(normalise([x * e for x, e in zip(out, env)], 0.85))


# --- music -----------------------------------------------------------------------------------------

NOTE_INDEX = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6,
              "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def note_freq(name):
    pitch, octave = name[:-1], int(name[-1])
    midi = 12 * (octave + 1) + NOTE_INDEX[pitch]
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def polyblep(t, dt):
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def pulse_wave(duty):
    def osc(phase, dt):
        v = (1.0 if phase < duty else -1.0) + polyblep(phase, dt) - polyblep((phase - duty) % 1.0, dt)
        return v - (2.0 * duty - 1.0)  # no DC, so note edges do not thump
    return osc


def triangle(phase, dt):
    # Shifted so that phase 0 is the zero crossing on the way up.
    return 1.0 - 4.0 * abs((phase + 0.25) % 1.0 - 0.5)


def render_note(osc, freq, slot, volume, gate=0.85):
    """One note filling `slot` seconds: zero phase at the start, silent again before the slot ends."""
    n = int(slot * RATE)
    attack, decay, release = int(0.004 * RATE), int(0.06 * RATE), int(0.012 * RATE)
    held = max(attack + 1, int(n * gate) - release)
    dt = freq / RATE
    out, phase = [], 0.0
    for i in range(min(n, held + release)):
        if i < attack:
            e = i / attack
        elif i < attack + decay:
            e = 1.0 - 0.3 * (i - attack) / decay
        else:
            e = 0.7
        if i >= held:
            e *= 1.0 - (i - held) / release
        out.append(volume * e * osc(phase, dt))
        phase = (phase + dt) % 1.0
    return out


def drum(kind, rng, slot):
    n = int(min(slot, {"kick": 0.16, "snare": 0.14, "hat": 0.05}[kind]) * RATE)
    if kind == "kick":
        out = sweep_sine(n, lambda t: 45.0 + 110.0 * math.exp(-t / 0.03), lambda t: math.exp(-t / 0.05))
    elif kind == "snare":
        hiss = [x * math.exp(-(i / RATE) / 0.045) for i, x in enumerate(bandpass(noise(rng, n), 1800.0, 0.8))]
        out = mix(scale(hiss, 1.6), sweep_sine(n, lambda t: 190.0, lambda t: 0.5 * math.exp(-t / 0.04)))
    else:
        out = [x * math.exp(-(i / RATE) / 0.012) for i, x in enumerate(highpass(noise(rng, n), 5000.0))]
    return fade_edges(out, 0.001, 0.004)


class Song:
    def __init__(self, bpm, beats, seed, transpose=0):
        self.transpose = transpose  # semitones, for every voice
        self.beat = 60.0 / bpm
        if abs(self.beat * RATE - round(self.beat * RATE)) > 1e-9:
            raise ValueError(f"{bpm} BPM is not a whole number of samples a beat at {RATE} Hz")
        self.out = [0.0] * (int(round(self.beat * RATE)) * beats)
        self.rng = random.Random(seed)

    def at(self, beat):
        return int(round(beat * self.beat * RATE))

    def voice(self, osc, notes, volume, unit=0.5, gate=0.85):
        """Notes as (name or None for a rest, length in `unit`s of a beat)."""
        beat = 0.0
        for name, length in notes:
            slot = length * unit * self.beat
            if name:
                freq = note_freq(name) * 2.0 ** (self.transpose / 12.0)
                add_at(self.out, render_note(osc, freq, slot, volume, gate), self.at(beat))
            beat += length * unit
        if self.at(beat) != len(self.out):
            raise ValueError(f"a voice lasts {beat} beats, the loop {len(self.out) / (self.beat * RATE)}")

    def drums(self, pattern, unit, volume):
        """`pattern`: one letter per step of `unit` beats: k kick, s snare, h hat, . nothing."""
        steps = int(round(len(self.out) / (self.beat * RATE) / unit))
        for step in range(steps):
            kind = {"k": "kick", "s": "snare", "h": "hat"}.get(pattern[step % len(pattern)])
            if kind:
                add_at(self.out, scale(drum(kind, self.rng, unit * self.beat), volume), self.at(step * unit))

    def drums_between(self, pattern, unit, volume, first_beat, end_beat):
        """As drums, only from `first_beat` up to `end_beat`."""
        step = 0
        while first_beat + step * unit < end_beat - 1e-9:
            kind = {"k": "kick", "s": "snare", "h": "hat"}.get(pattern[step % len(pattern)])
            if kind:
                add_at(self.out, scale(drum(kind, self.rng, unit * self.beat), volume), self.at(first_beat + step * unit))
            step += 1

    def finish(self, peak=0.7):
        return normalise(self.out, peak)


def bass_line(roots, per_bar, octave_jump=True):
    """Eighth notes on each bar's root, bouncing an octave when asked."""
    notes = []
    for root in roots:
        low, high = root, root[:-1] + str(int(root[-1]) + 1)
        notes += [((high if octave_jump and i % 2 else low), 1) for i in range(per_bar)]
    return notes


def arpeggio(chords, shape=(0, 1, 2, 1, 3, 2, 1, 2)):
    """Eight eighth notes per chord, walking its tones (index 3 is the root an octave up)."""
    notes = []
    for chord in chords:
        tones = list(chord) + [chord[0][:-1] + str(int(chord[0][-1]) + 1)]
        notes += [(tones[i], 1) for i in shape]
    return notes


def sections(parts):
    """Joins note lists section by section; None stands for a silent section of `beats` units."""
    out = []
    for part in parts:
        out += part
    return out


def rest(units):
    return [(None, units)]


# Each pass plays several sections (the tune, a variation, a bridge on other chords, a lighter
# passage); in_passes plays it in several keys for a loop of over three minutes.

# The keys of a loop's passes, in semitones from the song's own: no two passes alike, none far off.
PASS_KEYS = (0, 2, -3, 5, -2, 3, -5)
LOOP_SECONDS = 182.0  # a 2 s passage is not heard again within three minutes


def in_passes(song):
    """The song played in passes, each in the next key and with drums of its own, until the loop
    lasts LOOP_SECONDS."""
    out, k = [], 0
    while len(out) < LOOP_SECONDS * RATE:
        out += song(k, PASS_KEYS[k % len(PASS_KEYS)])
        k += 1
    return out


def bgm():
    return in_passes(bgm_pass)


def level_bgm():
    return in_passes(level_bgm_pass)


def result_bgm():
    return in_passes(result_bgm_pass)


def bgm_pass(k, key):
    """Menu music: C major, 120 BPM, 20 bars of 4/4 (40 s): tune, variation, bridge, tune, light."""
    s = Song(120, 80, 707 + 100 * k, key)
    tune = [("E5", 1), ("G5", 1), ("C6", 2), ("B5", 1), ("C6", 1), ("G5", 2),
            ("A5", 1), ("C6", 1), ("E6", 2), ("D6", 1), ("C6", 1), ("A5", 2),
            ("F5", 1), ("A5", 1), ("C6", 2), ("A5", 1), ("F5", 1), ("A5", 1), ("C6", 1),
            ("B5", 1), ("D6", 1), ("G5", 2), ("A5", 1), ("B5", 1), ("D6", 1), (None, 1)]
    variation = tune[:19] + [("D6", 1), ("B5", 1), ("G5", 1), ("B5", 1), ("C6", 2), (None, 2)]
    bridge = arpeggio([["F5", "A5", "C6"], ["G5", "B5", "D6"], ["E5", "G5", "B5"], ["A5", "C6", "E6"]],
                      (0, 2, 1, 2, 3, 2, 1, 0))
    light = [("C6", 4), ("A5", 4), ("F5", 4), ("G5", 2), ("B5", 2)] + rest(16)
    s.voice(pulse_wave(0.5), sections([tune, variation, bridge, tune, light]), 0.22)
    s.voice(triangle, bass_line(["C3", "A2", "F2", "G2"] * 2 + ["F2", "G2", "E2", "A2"] + ["C3", "A2", "F2", "G2"] * 2,
                                8), 0.5)
    s.drums_between("khshkhsh", 0.5, 0.35, 0, 64)
    s.drums_between("k...k...", 0.5, 0.3, 64, 80)
    return s.finish()


def level_bgm_pass(k, key):
    """In-level music: E minor, 140 BPM, 20 bars of 4/4 (34.3 s); Em C D B, a bridge on Am C Em D."""
    s = Song(140, 80, 808 + 100 * k, key)
    tune = [("E5", 1), ("G5", 1), ("B5", 1), ("E6", 1), ("D6", 1), ("B5", 1), ("G5", 1), ("B5", 1),
            ("C6", 2), ("B5", 1), ("A5", 1), ("G5", 2), ("E5", 2),
            ("D5", 1), ("F#5", 1), ("A5", 1), ("D6", 1), ("C6", 1), ("A5", 1), ("F#5", 1), ("A5", 1),
            ("B5", 2), ("A5", 1), ("G5", 1), ("F#5", 2), ("D#5", 2)]
    variation = tune[:8] + [("E6", 2), ("D6", 1), ("C6", 1), ("B5", 2), ("G5", 2)] + tune[13:21] + \
        [("B5", 1), ("D#6", 1), ("F#6", 2), ("D#6", 2), ("B5", 2)]
    bridge = arpeggio([["A4", "C5", "E5"], ["C5", "E5", "G5"], ["E5", "G5", "B5"], ["D5", "F#5", "A5"]])
    counter = [("B4", 2), ("E5", 2), ("G4", 2), ("B4", 2), ("G4", 2), ("E4", 2), ("C5", 2), ("G4", 2),
               ("A4", 2), ("D5", 2), ("F#4", 2), ("A4", 2), ("F#4", 2), ("B4", 2), ("D#5", 2), ("B4", 2)]
    s.voice(pulse_wave(0.25), sections([tune, variation, bridge, rest(32), tune]), 0.2)
    s.voice(pulse_wave(0.125), sections([counter, counter, rest(32), counter, counter]), 0.08, gate=0.6)
    s.voice(triangle, bass_line(["E2", "C2", "D2", "B1"] * 2 + ["A1", "C2", "E2", "D2"] + ["E2", "C2", "D2", "B1"] * 2,
                                8), 0.55, gate=0.7)
    s.drums_between("khhhshhhkhkhshhh", 0.25, 0.3, 0, 48)
    s.drums_between("k.h.s.h.k.h.shhh", 0.25, 0.3, 48, 64)
    s.drums_between("khhhshhhkhkhshhh", 0.25, 0.3, 64, 80)
    return s.finish()


def result_bgm_pass(k, key):
    """Result music: F major, 100 BPM, 20 bars of 3/4 (36 s); F Dm Bb C, a gentle waltz with a bridge."""
    s = Song(100, 60, 909 + 100 * k, key)
    tune = [("A5", 2), ("C6", 2), ("F6", 2), ("F6", 2), ("E6", 1), ("D6", 1), ("A5", 2),
            ("Bb5", 2), ("D6", 2), ("F6", 2), ("E6", 2), ("D6", 1), ("C6", 1), ("G5", 2)]
    variation = tune[:7] + [("Bb5", 2), ("G5", 2), ("D6", 2), ("C6", 4), (None, 2)]
    bridge = [("D6", 2), ("C6", 2), ("A5", 2), ("G5", 2), ("A5", 2), ("Bb5", 2),
              ("C6", 2), ("A5", 2), ("F5", 2), ("E5", 2), ("G5", 2), ("C6", 2)]
    harmony = [("F5", 2), ("A5", 2), ("C6", 2), ("D6", 2), ("C6", 1), ("A5", 1), ("F5", 2),
               ("F5", 2), ("Bb5", 2), ("D6", 2), ("C6", 2), ("Bb5", 1), ("G5", 1), ("E5", 2)]
    s.voice(pulse_wave(0.5), sections([tune, variation, bridge, tune, rest(24)]), 0.2, gate=0.9)
    s.voice(pulse_wave(0.125), sections([harmony, harmony, rest(24), harmony, harmony]), 0.07, gate=0.9)
    waltz = [("F2", 2), ("C3", 2), ("A2", 2), ("D2", 2), ("A2", 2), ("F2", 2),
             ("Bb1", 2), ("F2", 2), ("D2", 2), ("C2", 2), ("G2", 2), ("E2", 2)]
    bridge_bass = [("Bb1", 2), ("F2", 2), ("D2", 2), ("C2", 2), ("G2", 2), ("E2", 2),
                   ("A1", 2), ("E2", 2), ("C2", 2), ("C2", 2), ("G2", 2), ("E2", 2)]
    s.voice(triangle, sections([waltz, waltz, bridge_bass, waltz, waltz]), 0.55, gate=0.9)
    s.drums("khh", 1.0, 0.25)
    return s.finish()


def chain():
    """A chain reaction: a quick rising arpeggio with a bright top."""
    s = Song(150, 2, 1010)  # two beats: 0.8 s
    s.voice(pulse_wave(0.25), [("C6", 1), ("E6", 1), ("G6", 1), ("C7", 5)], 0.3, unit=0.25, gate=0.9)
    s.voice(triangle, [("C5", 1), ("E5", 1), ("G5", 1), ("C6", 5)], 0.3, unit=0.25, gate=0.9)
    return fade_edges(s.finish(0.8), 0.001, 0.08)


def win():
    """The last role down: a short fanfare, three pick-ups and a long chord."""
    s = Song(150, 6, 1111)  # six beats: 2.4 s
    s.voice(pulse_wave(0.5), [("G5", 1), ("G5", 1), ("G5", 1), ("C6", 9), (None, 12)], 0.25, unit=0.25, gate=0.8)
    s.voice(pulse_wave(0.25), [(None, 3), ("E6", 9), (None, 12)], 0.16, unit=0.25, gate=0.8)
    s.voice(triangle, [("C4", 3), ("C3", 9), (None, 12)], 0.5, unit=0.25, gate=0.9)
    return fade_edges(s.finish(0.8), 0.001, 0.2)


SOUNDS = {
    "hitRole": hit_role,
    "fly": fly,
    "hitGround": hit_ground,
    "btn": btn,
    "woodenboxbroken": wooden_box_broken,
    "btntrigger": btn_trigger,
    "en": en,
    "bgm": bgm,
    "levelBgm": level_bgm,
    "resultBgm": result_bgm,
    "chain": chain,
    "win": win,
}


def main():
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).resolve().parent.parent / "content" / "audio"
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        samples = make()
        write_wav(folder / f"{name}.wav", samples)
        print(f"{name}.wav: {len(samples) / RATE:.3f} s")


if __name__ == "__main__":
    main()
