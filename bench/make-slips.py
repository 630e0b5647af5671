#!/usr/bin/env python3
"""Truth files of the slips people make in file names, from the installed hunspell dictionaries.

    bench/make-slips.py --lang de|fr|es [--count 400] [--seed 1] OUT
    bench/make-slips.py --lang en|de|fr|es --score TRUTH

German: a noun (a stem with a capital) typed in lower case ("rechnung" for "Rechnung"). French and Spanish: a
word with accents typed without them ("scolarite" for "scolarité", "cancion" for "canción"). Only slips that
`hunspell -a` itself rejects are kept. OUT gets "slip<TAB>intended" lines, as bench/make-corpus.py --truth writes, for
`quillvane-bench suggest`. With --score, prints how often `hunspell -a`'s first guess is right over the
slips of TRUTH that it rejects, in the form of quillvane-bench suggest's line.
"""
import argparse
import random
import subprocess
import sys
import unicodedata

DICTIONARIES = {"en": "en_US", "de": "de_DE", "fr": "fr_FR", "es": "es_ES"}


def stems(tag):
    with open(f"/usr/share/hunspell/{tag}.dic", encoding="utf-8", errors="replace") as dic:
        next(dic)  # the count of stems
        for line in dic:
            stem = line.split("/", 1)[0].split("\t", 1)[0].strip()
            if 4 <= len(stem) <= 20 and stem.isalpha():
                yield stem


def without_accents(word):
    decomposed = unicodedata.normalize("NFD", word)
    return unicodedata.normalize("NFC", "".join(c for c in decomposed if not unicodedata.combining(c)))


def slip_of(lang, stem):
    if lang == "de":
        # Nouns: a capital, then lower case only (no abbreviations or names in capitals).
        if stem[0].isupper() and stem[1:].islower():
            return stem.lower()
        return None
    if not stem.islower():
        return None
    plain = without_accents(stem)
    return plain if plain != stem else None


def rejected_by_hunspell(tag, words):
    listed = subprocess.run(["hunspell", "-l", "-d", tag], input="\n".join(words) + "\n",
                            capture_output=True, text=True, check=True).stdout
    return set(listed.split("\n"))


def score(tag, truth):
    intended = {}
    with open(truth, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 2 and fields[0] and fields[1]:
                intended.setdefault(fields[0], set()).add(fields[1])
    words = list(intended)
    # "^" makes the pipe mode read each line as text; each answer ends with an empty line.
    answers = subprocess.run(["hunspell", "-a", "-d", tag], input="".join(f"^{w}\n" for w in words),
                             capture_output=True, text=True, check=True).stdout.split("\n")[1:]
    flagged = first = top3 = 0
    at = 0
    for word in words:
        line = answers[at] if at < len(answers) else ""
        at += 2 if line else 1
        if not line or line[0] in "*+-":
            continue
        flagged += 1
        guesses = line.split(": ", 1)[1].split(", ") if line[0] == "&" else []
        first += bool(guesses) and guesses[0] in intended[word]
        top3 += any(g in intended[word] for g in guesses[:3])
    share = 1 / flagged if flagged else 0
    print(f"hunspell words={len(words)} flagged={flagged} first_right={first * share:.3f} "
          f"top3_right={top3 * share:.3f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lang", required=True, choices=sorted(DICTIONARIES))
    parser.add_argument("--count", type=int, default=400)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--score", metavar="TRUTH")
    parser.add_argument("out", nargs="?")
    options = parser.parse_args()
    tag = DICTIONARIES[options.lang]
    if options.score:
        score(tag, options.score)
        return
    if not options.out or options.lang == "en":
        parser.error("OUT and --lang de|fr|es are needed")

    pairs = {}
    for stem in stems(tag):
        slip = slip_of(options.lang, stem)
        if slip and slip not in pairs:
            pairs[slip] = stem
    rejected = rejected_by_hunspell(tag, list(pairs))
    kept = sorted(slip for slip in pairs if slip in rejected)
    random.Random(options.seed).shuffle(kept)
    with open(options.out, "w", encoding="utf-8") as out:
        for slip in kept[:options.count]:
            out.write(f"{slip}\t{pairs[slip]}\n")
    print(f"{options.out}: {min(len(kept), options.count)} of {len(kept)} slips", file=sys.stderr)


if __name__ == "__main__":
    main()
