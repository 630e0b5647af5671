#!/usr/bin/env python3
"""Builds the benchmark folders: deterministic trees of empty files whose names look like a real person's files.

    bench/make-corpus.py OUT [--items 100000] [--lang en|es|fr|de] [--seed 1] [--typo-rate 0.015]
                             [--truth FILE] [--every-name-flagged]
    bench/make-corpus.py OUT --flat [--items 1000000]

A tree (the default) holds about one folder for every 20 items, up to seven levels deep, and leaves one folder in 50
empty. Names mix title case, snake_case, kebab-case, camelCase, camera names, dates, copy markers, words run
together, odd capitals, extra spaces and a dash between words. The words come from the installed hunspell
dictionary of the language (hunspell-en-us, -es, -fr, -de-de); most names reuse a working vocabulary of 1,500 of
them, and about 1.5 % of the words carry a slip (--typo-rate), the same slip each time a word is misspelled, as a
person repeats theirs. --every-name-flagged puts a slip in every name whose words came out right.

--truth writes every slip that went into a name with the word it was made from ("slip<TAB>intended", sorted, one a
line), which `quillvane-bench suggest` scores the guesses against.

--flat makes one folder of --items files named "holliday recieve NNNNNNN.txt" (every name flagged twice), the
folder that the million-name benchmark scans.

The same arguments give the same folder on every run and machine with the same dictionaries. Prints a JSON
summary (items, folders, files, empty folders, language, seed) as its last line.
"""
import argparse
import json
import os
import random
import sys

DICTIONARIES = {"en": "en_US", "es": "es_ES", "fr": "fr_FR", "de": "de_DE"}
EXTENSIONS = ("jpg jpeg png heic pdf docx xlsx txt md odt mp3 m4a flac mp4 mov mkv zip csv pptx key pages "
              "numbers html epub psd svg wav").split()
PLACES = "Paris London Berlin Madrid Rome Lisbon Vienna Prague Tokyo Boston Sevilla München Genève".split()
WORKING_VOCABULARY = 1500
MAX_DEPTH = 6
MAX_NAME_BYTES = 250  # below NAME_MAX with room for the tools' suffixes


def dictionary_words(lang):
    """The dictionary's plain lower-case words of 3 to 12 letters, sorted so that the choice is repeatable."""
    path = f"/usr/share/hunspell/{DICTIONARIES[lang]}.dic"
    words = []
    with open(path, encoding="utf-8", errors="replace") as dic:
        next(dic)  # the entry count
        for line in dic:
            word = line.split("/")[0].split("\t")[0].strip()
            if 3 <= len(word) <= 12 and word.isalpha() and word.islower():
                words.append(word)
    words.sort()
    return words


def slip(rng, word):
    """One typing slip: two letters swapped, one dropped, one doubled, or a vowel typed in place of a letter."""
    if len(word) < 4:
        return word + word[-1]
    i = rng.randrange(1, len(word) - 1)
    kind = rng.randrange(4)
    if kind == 0:
        return word[:i] + word[i + 1] + word[i] + word[i + 2:]
    if kind == 1:
        return word[:i] + word[i + 1:]
    if kind == 2:
        return word[:i] + word[i] + word[i:]
    return word[:i] + rng.choice("aeiou") + word[i + 1:]


class Words:
    """Draws the words of names, some of them slipped, and remembers every slip with its intended word."""

    def __init__(self, rng, lang, typo_rate):
        self.rng = rng
        self.typo_rate = typo_rate
        self.vocabulary = dictionary_words(lang)
        self.working = rng.sample(self.vocabulary, WORKING_VOCABULARY)
        self.usual_slip = {word: slip(rng, word) for word in self.working}
        self.truth = {}
        self.known = set(self.vocabulary)

    def _slipped(self, word):
        typed = self.usual_slip.get(word) or slip(self.rng, word)
        if typed != word:
            self.truth.setdefault(typed, word)
        return typed

    def draw(self):
        rng = self.rng
        word = rng.choice(self.working) if rng.random() < 0.95 else rng.choice(self.vocabulary)
        if rng.random() < self.typo_rate:
            word = self._slipped(word)
        return word

    def draw_several(self, least, most, every_name_flagged):
        words = [self.draw() for _ in range(self.rng.randint(least, most))]
        if every_name_flagged and not self._is_slip(words[0]):  # some styles use the first word alone
            words[0] = self._unknown_slip(words[0])
        return words

    def _is_slip(self, word):
        return word in self.truth and word not in self.known

    def _unknown_slip(self, word):
        """A slip of the word that is no word of the dictionary, so that the name surely holds a misspelling."""
        for _attempt in range(20):
            typed = slip(self.rng, word)
            if typed != word and typed not in self.known:
                self.truth.setdefault(typed, word)
                return typed
        return word + "qx"


def file_name(rng, words, number, every_name_flagged):
    """A file name in one of the styles people use, from its words."""
    ext = rng.choice(EXTENSIONS)
    r = rng.random()
    if r < 0.22:
        title = " ".join(w.capitalize() for w in words)
        return f"{title} {rng.randint(1998, 2026)} - {rng.choice(PLACES)} ({rng.randint(1, 30)}).{ext}"
    if r < 0.38:
        return "_".join(words) + f"_v{rng.randint(1, 9)}.{ext}"
    if r < 0.50:
        return "".join(w.capitalize() for w in words) + f".{ext}"
    if r < 0.60:
        camera = f"IMG_{rng.randint(20100101, 20261231)}_{rng.randint(0, 235959):06d}"
        return f"{camera} {words[0]}.{ext}" if every_name_flagged else f"{camera}.{ext}"  # a camera's name has no word
    if r < 0.70:
        return "-".join(words) + f"-{rng.randint(1, 999)}.{ext}"
    if r < 0.71:
        return "".join(words[:2]) + f".{ext}"  # words run together
    if r < 0.79:
        return " ".join(words).capitalize() + f" copy {rng.randint(2, 4)}.{ext}"
    if r < 0.83:
        return "  ".join(words).capitalize() + f".{ext}"  # extra spaces
    if r < 0.86:
        return words[0].capitalize() + "-" + " ".join(words[1:] or ["final"]) + f".{ext}"  # dash between words
    if r < 0.89:
        first = words[0]
        odd = first[:2] + first[2:].capitalize() if len(first) > 4 else first.upper()  # odd capitals
        return f"{odd} {number}.{ext}"
    return " ".join(words).capitalize() + f" {number}.{ext}"


def folder_name(rng, words):
    style = rng.random()
    if style < 0.5:
        return " ".join(w.capitalize() for w in words)
    if style < 0.8:
        return "_".join(words) + f"_{rng.randint(1998, 2026)}"
    return words[0].capitalize()


def make_tree(out, items, words, rng, every_name_flagged):
    os.makedirs(out, exist_ok=True)
    wanted_folders = max(1, items // 20)
    folders, depth = [out], {out: 0}
    while len(folders) < wanted_folders:
        parent = rng.choice(folders)
        if depth[parent] >= MAX_DEPTH:
            continue
        path = os.path.join(parent, folder_name(rng, words.draw_several(1, 3, every_name_flagged)))
        if path in depth:
            continue
        os.mkdir(path)
        folders.append(path)
        depth[path] = depth[parent] + 1

    left_empty = set(rng.sample(folders[1:], max(0, min(len(folders) - 1, wanted_folders // 50))))
    holders = [folder for folder in folders if folder not in left_empty]
    files = 0
    for number in range(items - (len(folders) - 1)):
        folder = rng.choice(holders)
        for _attempt in range(5):
            path = os.path.join(folder, file_name(rng, words.draw_several(1, 4, every_name_flagged), number, every_name_flagged))
            if not os.path.exists(path) and len(os.path.basename(path).encode()) < MAX_NAME_BYTES:
                open(path, "w").close()
                files += 1
                break
    empty = sum(1 for folder in left_empty if not os.listdir(folder))
    return {"items": files + len(folders) - 1, "folders": len(folders) - 1, "files": files, "empty_folders": empty}


def make_flat(out, items):
    os.makedirs(out, exist_ok=True)
    folder = os.open(out, os.O_RDONLY | os.O_DIRECTORY)
    try:
        for number in range(1, items + 1):
            os.close(os.open(f"holliday recieve {number:07d}.txt", os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644,
                             dir_fd=folder))
    finally:
        os.close(folder)
    return {"items": items, "folders": 0, "files": items, "empty_folders": 0}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out")
    parser.add_argument("--items", type=int, default=100_000)
    parser.add_argument("--lang", default="en", choices=sorted(DICTIONARIES))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--typo-rate", type=float, default=0.015, help="share of words misspelled")
    parser.add_argument("--truth", help="write each slip with its intended word to this file")
    parser.add_argument("--every-name-flagged", action="store_true", help="a slip in every name")
    parser.add_argument("--flat", action="store_true", help='one folder of "holliday recieve NNNNNNN.txt" files')
    args = parser.parse_args()
    if args.items < 1:
        parser.error("--items must be at least 1")
    if os.path.exists(args.out) and os.listdir(args.out):
        parser.error(f"{args.out} is not empty")

    if args.flat:
        summary = make_flat(args.out, args.items)
    else:
        rng = random.Random(args.seed)
        words = Words(rng, args.lang, args.typo_rate)
        summary = make_tree(args.out, args.items, words, rng, args.every_name_flagged)
        if args.truth:
            with open(args.truth, "w", encoding="utf-8") as truth:
                truth.writelines(f"{typed}\t{word}\n" for typed, word in sorted(words.truth.items()))
    summary.update(lang=args.lang, seed=args.seed)
    print(json.dumps(summary))
    return 0


if __name__ == "__main__":
    sys.exit(main())
