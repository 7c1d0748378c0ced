// The collection report's records of a piece and their replay.
#include "pgn/piececollection.h"

#include <cstring>
#include <string>

#include "pgn/collection.h"
#include "pgn/faultplace.h"
#include "pgn/gamechecker.h"
#include "report/diagnostic.h"
#include "report/report.h"

namespace {

constexpr uint8_t PIECE_CALL = CAPTURE_USER + 8;      // a pgngame call begins
constexpr uint8_t PIECE_CALLDONE = CAPTURE_USER + 9;  // CallDone
constexpr uint8_t PIECE_START = CAPTURE_USER + 10;    // three numbers: line, byte, linebyte
constexpr uint8_t PIECE_TAGS = CAPTURE_USER + 11;     // the pending game's tags: GameTags
constexpr uint8_t PIECE_NOTE = CAPTURE_USER + 12;     // what the next message is filed with
constexpr uint8_t PIECE_GAMECALL = CAPTURE_USER + 13;    // a call that read a game: PIECE_CALL once known
constexpr uint8_t PIECE_CLOSEDCALL = CAPTURE_USER + 14;  // the same for a game the worker closed
constexpr uint8_t PIECE_CLOSED = CAPTURE_USER + 15;      // Closed, then the game's line after its number
constexpr uint8_t PIECE_PLACE = CAPTURE_USER + 16;       // CallPlace, first of a call's end

// A game the worker closed, sent when the next one is counted: where its
// bytes begin and end, and how far the reader had read after its call.
struct Closed {
    uint64_t number, startbyte, endbyte, whole;
    uint8_t faulty, skipped;
};

// Where the worker's reader stands after a call, the games (before the
// call) and moves of the piece so far, and the length of the game the call
// ended (-1 for none): where the summary and the page's chart stand when a
// write fails while the merger replays the call.
struct CallPlace {
    uint64_t games, moves, line, bytes;
    int64_t plies;
};

struct CallDone {
    int64_t rc;
    uint64_t number;
};

// A note: the line, the kind, whether a place follows and its cut flags,
// then the place's five texts, each after its length (a faulty word may
// hold any byte), then the message's JSON in the report after its length
// (none for a message whose text the merger makes: one that counts games).
struct NoteHead {
    uint64_t line;
    uint8_t kind, placed, cutbefore, cutafter;
};

// The pending game's tags: the length of their JSON, the JSON, then the
// tags, each ended by a NUL.
struct GameTags {
    uint32_t json;
};

void appendsized(std::string &note, const std::string &text) {
    const uint32_t n = uint32_t(text.size());
    note.append(reinterpret_cast<const char *>(&n), sizeof n);
    note += text;
}

// The sink's listener in the worker: its context is the piece's events.
void putnote(void *context, const char *message, const Diagnostic *d) {
    PieceCollectionEvents &events = *static_cast<PieceCollectionEvents *>(context);
    events.messages++;
    const GameChecker &checker = *events.checker;
    const DiagKind kind = d != nullptr ? d->kind : DiagKind::OTHER;
    NoteHead head{checker.reader.line, uint8_t(kind), 0, 0, 0};
    std::string note(reinterpret_cast<const char *>(&head), sizeof head);
    FaultPlace place;
    if (collectionmovefault(d)) {
        // The place is taken now: the parser moves on right after.
        place = takefaultplace(checker);
        note[offsetof(NoteHead, placed)] = 1;
        note[offsetof(NoteHead, cutbefore)] = char(place.cutbefore);
        note[offsetof(NoteHead, cutafter)] = char(place.cutafter);
        for (const std::string *text : {&place.fen, &place.lastmove, &place.before, &place.word, &place.after})
            appendsized(note, *text);
    }
    // A message that counts games is heard as its format here: the merger
    // makes its text with the file's numbers, and its JSON.
    std::string json;
    char format[MESSAGESIZE];
    if (d != nullptr && diagcountedformat(*d, format, sizeof format) == 0)
        collectionmessagejson(json, head.line, kind, collectiontext(message), place.fen);
    appendsized(note, json);
    PieceCollectionEvents::Said &said = events.said;
    if (json.empty()) said.rendered = false;
    if (!said.json.empty()) said.json += ", ";
    said.json += json;
    said.faulty = said.faulty || kind != DiagKind::VARIANT;
    said.skipped = said.skipped || kind == DiagKind::SKIPPED;
    captureadd(*checker.reader.sink, PIECE_NOTE, note.data(), note.size());
}

// The text after its length at *p, up to end; false when the record is cut short.
bool takesized(const char **p, const char *end, std::string *text) {
    uint32_t n;
    if (size_t(end - *p) < sizeof n) return false;
    memcpy(&n, *p, sizeof n);
    *p += sizeof n;
    if (size_t(end - *p) < n) return false;
    text->assign(*p, n);
    *p += n;
    return true;
}

void takenote(PieceMerge &m, const CaptureRecord &r) {
    NoteHead head;
    if (r.size < sizeof head) return;
    memcpy(&head, r.data, sizeof head);
    m.noted = true;
    m.line = head.line;
    m.kind = DiagKind(head.kind);
    m.place = FaultPlace{};
    m.json.clear();
    const char *p = r.data + sizeof head;
    const char *end = r.data + r.size;
    if (head.placed) {
        m.place.cutbefore = head.cutbefore != 0;
        m.place.cutafter = head.cutafter != 0;
        for (std::string *text : {&m.place.fen, &m.place.lastmove, &m.place.before, &m.place.word, &m.place.after})
            if (!takesized(&p, end, text)) return;
    }
    takesized(&p, end, &m.json);
}

// Heard with the merge under way.
void filemerged(void *context, const char *text, const Diagnostic *) {
    PieceMerge &m = *static_cast<PieceMerge *>(context);
    if (!m.noted) return;
    collectionplacedmessage(*m.into, text, m.kind, std::move(m.place), m.line, std::move(m.json));
    m.noted = false;
    m.line = 0;
    m.kind = DiagKind::OTHER;
    m.place = FaultPlace{};
    m.json.clear();
}

}  // namespace

void PieceCollectionEvents::gamestart(uint64_t line, uint64_t byte, uint64_t linebyte) {
    const uint64_t start[3] = {line, byte, linebyte};
    captureadd(*sink, PIECE_START, start, sizeof start);
    if (started) return;
    started = true;
    startline = line;
    startbyte = byte;
    startat = linebyte;
}

void PieceCollectionEvents::tag(const char *token) {
    tokens += token;
    tokens += '\0';
}

PieceCollectionEvents::~PieceCollectionEvents() {
    if (sink->listener.context == this) sink->listener = {};
}

void PieceCollectionEvents::begin(GameChecker &c, bool closing) {
    checker = &c;
    closes = closing;
    sink->listener = {putnote, this};
}

namespace {

void puttags(MessageSink &sink, const std::string &tokens) {
    std::string record(sizeof(GameTags), '\0');
    for (const char *t = tokens.data(); t < tokens.data() + tokens.size(); t += strlen(t) + 1)
        collectiontagjson(record, t, sizeof(GameTags));
    const GameTags head{uint32_t(record.size() - sizeof head)};
    memcpy(record.data(), &head, sizeof head);
    record += tokens;
    captureadd(sink, PIECE_TAGS, record.data(), record.size());
}

}  // namespace

void PieceCollectionEvents::end() {
    if (pending) puttags(*sink, pendingtokens);
    pending = false;
    sink->listener = {};
}

void PieceCollectionEvents::gameend(int result, uint32_t length) {
    (void)result;
    plies = length;
}

void PieceCollectionEvents::call() {
    started = false;
    messages = 0;
    plies = -1;
    tokens.clear();
    said = Said{};
    captureadd(*sink, PIECE_CALL, nullptr, 0);
    callrecord = sink->capture->last;
}

// The pending game goes as one record, its line rendered here; its first
// call's record tells the merger to pass over its calls' records.
void PieceCollectionEvents::close() {
    sink->capture->data[pendingrecord] = char(PIECE_CLOSEDCALL);
    std::string record(sizeof(Closed), '\0');
    const Closed head{pendingnumber, pendingstart, startat, pendingwhole, uint8_t(pendingsaid.faulty),
                      uint8_t(pendingsaid.skipped)};
    memcpy(record.data(), &head, sizeof head);
    if (!pendingsaid.json.empty()) {
        std::string tags;
        for (const char *t = pendingtokens.data(); t < pendingtokens.data() + pendingtokens.size(); t += strlen(t) + 1)
            collectiontagjson(tags, t);
        collectionlinerest(record, pendingline, pendingbyte, tags, pendingsaid.json);
    }
    captureadd(*sink, PIECE_CLOSED, record.data(), record.size());
}

void PieceCollectionEvents::done(int rc, uint64_t number) {
    const CallPlace place{checker->totals.games, checker->totals.totalmoves, checker->reader.line,
                          checker->reader.bytes, plies};
    captureadd(*sink, PIECE_PLACE, &place, sizeof place);
    // A game counts as the report counts it (collectioncalldone); the one
    // before it is then complete, and its tags are wanted only when a
    // message came to it. The piece's first game may get messages from
    // before the piece: its tags always go, and it is never closed here;
    // nor is the last, which messages after the piece may join.
    const bool newgame = rc == 0 || (rc == 1 && started && messages > 0);
    if (newgame) {
        const bool closable = closes && !pendingfirst && !pendingfailed && pendingsaid.rendered;
        if (pending && closable) close();
        else if (pending && pendingmessages) puttags(*sink, pendingtokens);
        sink->capture->data[callrecord] = char(PIECE_GAMECALL);
        pendingfirst = !pending;
        pendingmessages = messages > 0 || pendingfirst;
        pending = true;
        pendingfailed = false;
        pendingtokens.swap(tokens);
        pendingsaid = std::move(said);
        pendingnumber = number;
        pendingline = startline;
        pendingbyte = startbyte;
        pendingstart = startat;
        pendingwhole = checker->reader.bytes;
        pendingrecord = callrecord;
    } else if (rc < 0) {
        // The merger drops a failed call's messages and names the failure.
        pendingfailed = true;
    } else {
        pendingmessages = pendingmessages || messages > 0;
        if (messages > 0) {
            if (!pendingsaid.json.empty() && !said.json.empty()) pendingsaid.json += ", ";
            pendingsaid.json += said.json;
            pendingsaid.rendered = pendingsaid.rendered && said.rendered;
            pendingsaid.faulty = pendingsaid.faulty || said.faulty;
            pendingsaid.skipped = pendingsaid.skipped || said.skipped;
        }
    }
    const CallDone record{rc, number};
    captureadd(*sink, PIECE_CALLDONE, &record, sizeof record);
}

bool piececollectionreplay(PieceMerge &m, const CaptureRecord &r, uint64_t gamebase) {
    RunOutputs &run = *m.into;
    // The calls of a game the worker closed are passed over up to the next
    // game's; what is sent for a pending game, and a closed game, is not.
    switch (r.kind) {
    case PIECE_CLOSEDCALL:
        m.passing = true;
        return true;
    case PIECE_GAMECALL:
        m.passing = false;
        break;
    case PIECE_CALL:
    case PIECE_CALLDONE:
    case PIECE_START:
    case PIECE_NOTE:
        if (m.passing) return true;
        break;
    default:
        break;
    }
    switch (r.kind) {
    case PIECE_CALL:
    case PIECE_GAMECALL:
        collectioncall(run);
        return true;
    case PIECE_CLOSED: {
        Closed head;
        if (r.size < sizeof head) return true;
        memcpy(&head, r.data, sizeof head);
        const ClosedGame game{head.number, head.startbyte, head.endbyte, head.whole, head.faulty != 0,
                              head.skipped != 0, r.data + sizeof head, r.size - sizeof head};
        collectionclosed(run, game, gamebase);
        return true;
    }
    case PIECE_PLACE: {
        CallPlace at;
        if (r.size != sizeof at) return true;
        memcpy(&at, r.data, sizeof at);
        const ScanPlace place{gamebase + at.games, m.movesbase + at.moves, at.line, at.bytes};
        collectionmergedcall(run, place, at.plies);
        return true;
    }
    case PIECE_CALLDONE: {
        CallDone done;
        if (r.size != sizeof done) return true;
        memcpy(&done, r.data, sizeof done);
        collectioncalldone(run, int(done.rc), gamebase + done.number);
        return true;
    }
    case PIECE_START: {
        uint64_t start[3];
        if (r.size != sizeof start) return true;
        memcpy(start, r.data, sizeof start);
        collectionstart(run, start[0], start[1], start[2]);
        return true;
    }
    case PIECE_TAGS: {
        GameTags head;
        if (r.size < sizeof head) return true;
        memcpy(&head, r.data, sizeof head);
        if (r.size - sizeof head < head.json) return true;
        const char *json = r.data + sizeof head;
        collectiongametags(run, json, head.json, json + head.json, r.size - sizeof head - head.json);
        return true;
    }
    case PIECE_NOTE:
        takenote(m, r);
        return true;
    default:
        return false;
    }
}

void piececollectionmerged(PieceMerge &m, const PgnTotals &totals) {
    collectionmergedpiece(*m.into, totals.games, totals.totalmoves);
}

void piececollectionmerging(PieceMerge &m, MessageSink &sink, RunOutputs *into) {
    if (into != nullptr) {
        m.into = into;
        m.before = sink.listener;
        sink.listener = {filemerged, &m};
    } else {
        sink.listener = m.before;
        m = PieceMerge{};
    }
}
