#!/usr/bin/env python3
"""End-to-end checks of candy-board, the score service: each scenario starts what it needs on
loopback ports (the service, a redis-server, a three-primary Redis Cluster), plays rounds'
records through the HTTP API and stops everything it started.

usage: board_service_test.py BUILD_DIR SCENARIO   (SCENARIO: sqlite, kill, redis-two, cluster)
"""
import http.client
import json
import os
import random
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "build"
BOARD = os.environ.get("CANDY_BOARD_EXE", os.path.join(BUILD, "candy-board"))
CANDY = os.path.join(BUILD, "candy")
ASSETS = os.path.join(BUILD, "assets")
STEPS_PER_SECOND = 60
# A round's record holds the intro (1.45 s), the countdown and the result panel's second on
# top of the level's time.
ROUND_EXTRA_SECONDS = 9


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def free_port(also_bus=False):
    """A loopback port nobody listens on (and its cluster bus port, 10000 above, if asked)."""
    for _ in range(200):
        port = random.randint(20000, 54000)
        ports = [port, port + 10000] if also_bus else [port]
        try:
            for p in ports:
                with socket.socket() as probe:
                    probe.bind(("127.0.0.1", p))
            return port
        except OSError:
            continue
    raise Failure("no free loopback port")


class Processes:
    """Everything a scenario starts, stopped (by its own process id) when the scenario ends."""

    def __init__(self):
        self.started = []
        self.folder = tempfile.mkdtemp(prefix="candy-board-test-")

    def start(self, arguments, **options):
        options.setdefault("stdin", subprocess.DEVNULL)
        process = subprocess.Popen(arguments, **options)
        self.started.append(process)
        return process

    def stop_all(self):
        for process in reversed(self.started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


class Service:
    """One candy-board process and an HTTP connection to it (kept alive between calls)."""

    def __init__(self, processes, store, *extra):
        self.process = processes.start([BOARD, "--listen", "127.0.0.1:0", "--store", store, "--assets", ASSETS, "--workers", "2",
                                        "--threads", "2", *extra], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        found = re.search(r"127\.0\.0\.1:(\d+)", line)
        check(found, "candy-board did not start: %r" % line)
        self.port = int(found.group(1))
        self.connection = None

    def call(self, method, path, body=None, secret=None, raw=None):
        headers = {"Content-Type": "application/json"}
        if secret:
            headers["Authorization"] = "Bearer " + secret
        data = raw if raw is not None else (json.dumps(body) if body is not None else None)
        for attempt in range(2):
            if self.connection is None:
                self.connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
            try:
                self.connection.request(method, path, body=data, headers=headers)
                answer = self.connection.getresponse()
                text = answer.read().decode()
                if answer.getheader("Connection", "").lower() == "close":
                    self.connection.close()
                    self.connection = None
                return answer.status, json.loads(text) if text else None
            except (http.client.HTTPException, ConnectionError):
                self.connection.close()
                self.connection = None
                if attempt == 1:
                    raise

    def new_player(self, name):
        status, answer = self.call("POST", "/api/v1/players", {"name": name})
        check(status == 201, "a new player: %s %s" % (status, answer))
        return answer["secret"]

    def new_round(self, secret, level):
        status, answer = self.call("POST", "/api/v1/rounds", {"level": level}, secret)
        check(status == 201, "a new round: %s %s" % (status, answer))
        return answer

    def result(self, secret, round_id, record):
        return self.call("POST", "/api/v1/rounds/%s/result" % round_id, record, secret)

    def board(self, name, secret=None, query=""):
        status, answer = self.call("GET", "/api/v1/boards/%s%s" % (name, query), secret=secret)
        check(status == 200, "board %s: %s %s" % (name, status, answer))
        return answer


class RecordMaker:
    """Records of real rounds. The game plays a round of the level with taps on its cells
    (candy --headless --record); for a round the service issued, the same hand is played again
    on the issued seed by the game's own replay (the service's replay worker), which gives the
    result the game shows."""

    def __init__(self, processes, level, seconds):
        self.worker = processes.start([BOARD, "--replay-worker", "--assets", ASSETS],
                                      stdout=subprocess.PIPE, stdin=subprocess.PIPE)
        self.templates = {}
        self.processes, self.level, self.seconds = processes, level, seconds

    def template(self, pattern):
        if pattern not in self.templates:
            script = os.path.join(self.processes.folder, "taps-%d.script" % pattern)
            frame = 400
            with open(script, "w") as out:
                for k in range(int(self.seconds / 0.6)):
                    out.write("%d tap %d %d\n" % (frame, (k * 5 + pattern * 2) % 9, (k * 3 + pattern) % 7))
                    frame += 36
            file = os.path.join(self.processes.folder, "round-%d.json" % pattern)
            frames = (self.seconds + ROUND_EXTRA_SECONDS + 3) * STEPS_PER_SECOND
            played = subprocess.run([CANDY, "--headless", "--assets", ASSETS, "--level", str(self.level), "--seed",
                                     str(pattern), "--frames", str(frames), "--script", script, "--record", file,
                                     "--data-dir", os.path.join(self.processes.folder, "data-%d" % pattern)],
                                    capture_output=True, text=True, timeout=120)
            check(played.returncode == 0 and os.path.exists(file), "candy made no record: %s" % played.stderr[-300:])
            with open(file) as record_file:
                record = json.load(record_file)
            outcome = self.replay(record)
            check(outcome["played"] and outcome["difference"] == "",
                  "the service's replay differs from the game's own round: %s" % outcome)
            self.templates[pattern] = record
        return self.templates[pattern]

    def replay(self, record):
        data = json.dumps(record).encode()
        self.worker.stdin.write(struct.pack("<I", len(data)) + data)
        self.worker.stdin.flush()
        size = struct.unpack("<I", self.worker.stdout.read(4))[0]
        return json.loads(self.worker.stdout.read(size))

    def make(self, seed, pattern=1):
        record = json.loads(json.dumps(self.template(pattern)))
        record["seed"] = seed
        outcome = self.replay(record)
        check(outcome["played"], "the game could not play the record: %s" % outcome["error"])
        record["result"] = {"score": outcome["score"], "counts": outcome["counts"], "completed": outcome["completed"]}
        return record


def level_table():
    return {int(entry.get("number")): int(entry.get("time"))
            for entry in ElementTree.parse(os.path.join(ASSETS, "levels.xml")).getroot()}


def shortest_level():
    return min(level_table().items(), key=lambda item: item[1])


def wait_for_game_time(issued_at, seconds):
    """A result may only arrive once the round's own game time has passed since it was issued."""
    remaining = issued_at + seconds + ROUND_EXTRA_SECONDS + 0.5 - time.time()
    if remaining > 0:
        time.sleep(remaining)


def wait_for_fresh_minute(needed_seconds=5):
    """Rate limits count per minute: a short burst stays within one."""
    if time.time() % 60 > 60 - needed_seconds:
        time.sleep(60 - time.time() % 60 + 0.1)


# Scenarios ------------------------------------------------------------------------------------

def scenario_sqlite(processes):
    """One service on SQLite: a verified round on its level's board, and each refusal."""
    service = Service(processes, "sqlite:" + os.path.join(processes.folder, "board.sqlite"), "--reports-per-minute", "3")
    level, seconds = shortest_level()
    maker = RecordMaker(processes, level, seconds)
    ann, bob = service.new_player("Ann"), service.new_player("Bob the 2nd")
    issued_at = time.time()
    good, tampered, hasty, other_seed = (service.new_round(ann, level) for _ in range(4))
    bobs = service.new_round(bob, level)

    # Refused at once: bad JSON, bounds, names, a seed not issued for the round, a slowed clock.
    refusals = [
        (("POST", "/api/v1/players", None, None, "{not json"), 400, "bad JSON"),
        (("POST", "/api/v1/players", None, None, "[1, 2]"), 400, "not a JSON object"),
        (("POST", "/api/v1/players", {"name": "x" * 25}), 422, "longer than 24"),
        (("POST", "/api/v1/players", {"name": "<b>Ann</b>"}), 422, "markup"),
        (("POST", "/api/v1/players", {"name": "Ann\u202e"}), 422, "control or markup"),
        (("POST", "/api/v1/players", {"name": ""}), 422, "empty"),
        (("POST", "/api/v1/players", {"name": "A" * 5000}), 413, "larger than"),
        (("POST", "/api/v1/rounds/%s/result" % good["round"], None, ann, "x" * (300 * 1024)), 413, "larger than"),
        (("PUT", "/api/v1/players/me", {"name": "Ann"}, "0" * 64), 401, "unknown player secret"),
        (("POST", "/api/v1/rounds", {"level": 9999}, ann), 422, "no level 9999"),
        (("POST", "/api/v1/rounds/%s/result" % bobs["round"], {"format": "candy-round/1"}, ann), 403, "another player"),
        (("POST", "/api/v1/rounds/%s/result" % ("f" * 32), {"format": "candy-round/1"}, ann), 410, "unknown"),
        (("GET", "/api/v1/boards/level-99999"), 404, "no board"),
    ]
    for call, status, words in refusals:
        got, answer = service.call(*call)
        check(got == status and words in answer.get("error", ""), "%s %s: %s %s" % (call[0], call[1], got, answer))

    record = maker.make(good["seed"])
    check(record["result"]["score"] > 0, "the taps score nothing: %s" % record["result"])
    wrong_seed = maker.make((other_seed["seed"] + 1) % 2**32)
    status, answer = service.result(ann, other_seed["round"], wrong_seed)
    check(status == 422 and "seed was not issued" in answer["error"], "another seed: %s %s" % (status, answer))
    status, answer = service.result(ann, hasty["round"], maker.make(hasty["seed"]))
    check(status == 422 and "sooner than the round's" in answer["error"], "slowed clock: %s %s" % (status, answer))
    check(service.board("level-%d" % level)["entries"] == [], "a refused result was stored")

    wait_for_game_time(issued_at, seconds)
    forged = maker.make(tampered["seed"])
    claimed = forged["result"]["score"] + 500
    forged["result"]["score"] = claimed
    status, answer = service.result(ann, tampered["round"], forged)
    check(status == 422 and answer["error"] == "replay gives %s, not %s" % (
        format(claimed - 500, ","), format(claimed, ",")), "tampered record: %s %s" % (status, answer))
    handless = maker.make(tampered["seed"])
    handless["inputs"] = []
    status, answer = service.result(ann, tampered["round"], handless)
    check(status == 422 and answer["error"] == "replay gives 0, not %s" % format(handless["result"]["score"], ","),
          "a record with its taps taken out: %s %s" % (status, answer))

    status, answer = service.result(ann, good["round"], record)
    check(status == 200 and answer["score"] == record["result"]["score"] and answer["rank"] == 1,
          "the verified result: %s %s" % (status, answer))
    status, answer = service.result(ann, good["round"], record)
    check(status in (409, 410), "a round used twice: %s %s" % (status, answer))

    bob_record = maker.make(bobs["seed"], pattern=2)
    status, answer = service.result(bob, bobs["round"], bob_record)
    check(status == 200, "Bob's result: %s %s" % (status, answer))
    board = service.board("level-%d" % level, ann, "?around=me&limit=5")
    scores = sorted([("Ann", record["result"]["score"]), ("Bob the 2nd", bob_record["result"]["score"])],
                    key=lambda entry: -entry[1])
    check([(e["name"], e["score"]) for e in board["entries"]] == scores, "the level's board: %s" % board)
    check(board["me"]["name"] == "Ann" and board["me"]["score"] == record["result"]["score"], "me: %s" % board)
    ann_rank = board["me"]["rank"]
    status, watched = service.call("GET", "/api/v1/boards/level-%d/entries/%d/record" % (level, ann_rank))
    check(status == 200 and watched["inputs"] == record["inputs"] and watched["seed"] == good["seed"],
          "the record behind a rank: %s" % status)

    status, answer = service.call("PUT", "/api/v1/players/me", {"name": "Annie"}, ann)
    check(status == 200, "rename: %s %s" % (status, answer))
    check(service.board("level-%d" % level, ann)["me"]["name"] == "Annie", "the board shows the new name")

    # The best-level board shows a report only up to the best level completed in a verified round.
    completed = record["result"]["completed"]
    wait_for_fresh_minute()
    status, answer = service.call("POST", "/api/v1/reports", {"board": "best", "score": 12}, ann)
    check(status == 200 and answer["score"] == (level if completed else 0), "a report beyond what was verified: %s" % answer)
    for _ in range(2):
        status, answer = service.call("POST", "/api/v1/reports", {"board": "best", "score": 12}, ann)
        check(status == 200, "reports within the limit: %s %s" % (status, answer))
    status, answer = service.call("POST", "/api/v1/reports", {"board": "best", "score": 12}, ann)
    check(status == 429 and "a minute from this player" in answer["error"], "rate limit: %s %s" % (status, answer))

    status, today = service.call("GET", "/api/v1/today", secret=ann)
    check(status == 200 and today["attempts"] == 0 and today["rankedAttempts"] == 3, "today: %s" % today)
    for attempt in range(4):
        status, answer = service.call("POST", "/api/v1/rounds", {"today": True}, ann)
        check(status == 201 and answer["level"] == today["level"] and answer["seed"] == today["seed"]
              and answer["today"]["ranked"] == (attempt < 3), "today's round %d: %s" % (attempt + 1, answer))


def scenario_kill(processes):
    """SQLite: a service killed with SIGKILL right after acknowledging results keeps them all."""
    store = "sqlite:" + os.path.join(processes.folder, "board.sqlite")
    service = Service(processes, store)
    level, seconds = shortest_level()
    maker = RecordMaker(processes, level, seconds)
    players = [service.new_player("Player %d" % p) for p in range(6)]
    issued_at = time.time()
    rounds = [service.new_round(secret, level) for secret in players]
    records = [maker.make(r["seed"], pattern=p) for p, r in enumerate(rounds)]
    wait_for_game_time(issued_at, seconds)
    acknowledged = {}
    for p, (secret, issued, record) in enumerate(zip(players, rounds, records)):
        status, answer = service.result(secret, issued["round"], record)
        check(status == 200, "result %d: %s %s" % (p, status, answer))
        acknowledged["Player %d" % p] = answer["score"]
    os.kill(service.process.pid, signal.SIGKILL)
    service.process.wait()
    again = Service(processes, store)
    board = again.board("level-%d" % level, query="?limit=100")
    check({e["name"]: e["score"] for e in board["entries"]} == acknowledged, "after the kill: %s" % board)
    status, answer = again.result(players[0], rounds[0]["round"], records[0])
    check(status in (409, 410), "a round spent before the kill stays spent: %s" % status)


def start_redis(processes, port, *extra):
    folder = os.path.join(processes.folder, "redis-%d" % port)
    os.makedirs(folder)
    processes.start(["redis-server", "--port", str(port), "--bind", "127.0.0.1", "--dir", folder, "--save", "",
                     "--appendonly", "no", *extra], stdout=subprocess.DEVNULL)
    for _ in range(100):
        if redis_cli(port, "PING").strip() == "PONG":
            return
        time.sleep(0.05)
    raise Failure("redis-server on %d did not start" % port)


def redis_cli(port, *arguments):
    run = subprocess.run(["redis-cli", "-p", str(port), *arguments], capture_output=True, text=True, timeout=30)
    return run.stdout


def scenario_redis_two(processes):
    """Two services on one Redis server: what one verified, the other shows; today's round on
    today's board and its level's."""
    port = free_port()
    start_redis(processes, port)
    store = "redis://127.0.0.1:%d" % port
    first, second = Service(processes, store), Service(processes, store)
    level, seconds = shortest_level()
    maker = RecordMaker(processes, level, seconds)
    ann, bob = first.new_player("Ann"), first.new_player("Bob")
    issued_at = time.time()
    issued = first.new_round(ann, level)
    status, today = second.call("POST", "/api/v1/rounds", {"today": True}, ann)
    check(status == 201 and today["today"]["ranked"], "today's round: %s %s" % (status, today))
    status, bobs_today = first.call("POST", "/api/v1/rounds", {"today": True}, bob)
    check(status == 201 and bobs_today["seed"] == today["seed"], "today's round for another: %s" % bobs_today)
    today_seconds = level_table()[today["level"]]
    today_record = RecordMaker(processes, today["level"], today_seconds).make(today["seed"])
    record = maker.make(issued["seed"])
    wait_for_game_time(issued_at, max(seconds, today_seconds))
    status, answer = second.result(ann, issued["round"], record)
    check(status == 200, "a result sent to the second service: %s %s" % (status, answer))
    status, answer = first.result(ann, issued["round"], record)
    check(status in (409, 410), "the first service sees the round spent: %s %s" % (status, answer))
    board = first.board("level-%d" % level, ann)
    check(board["entries"] == [{"rank": 1, "name": "Ann", "score": record["result"]["score"]}], "board: %s" % board)
    status, _ = second.call("PUT", "/api/v1/players/me", {"name": "Ann B"}, ann)
    check(status == 200 and first.board("level-%d" % level)["entries"][0]["name"] == "Ann B", "a rename on the other service")
    status, watched = first.call("GET", "/api/v1/boards/level-%d/entries/1/record" % level)
    check(status == 200 and watched["seed"] == issued["seed"], "the record read from the other service")

    status, answer = first.result(ann, today["round"], today_record)
    check(status == 200 and answer["todayRank"] == 1, "today's result: %s %s" % (status, answer))
    score = today_record["result"]["score"]
    check(second.board("today")["entries"] == [{"rank": 1, "name": "Ann B", "score": score}], "today's board")
    check(any(e["score"] == score for e in second.board("level-%d" % today["level"])["entries"]), "today's level's board")
    status, answer = second.call("GET", "/api/v1/today", secret=ann)
    check(answer["attempts"] == 1 and answer["level"] == today["level"], "today's attempts: %s" % answer)
    # Today's seed is everyone's: a record watched on the board is not another player's result.
    status, watched = second.call("GET", "/api/v1/boards/today/entries/1/record")
    status, answer = first.result(bob, bobs_today["round"], watched)
    check(status == 422 and "before" in answer["error"], "a copied record of today's round: %s %s" % (status, answer))
    check(len(second.board("today")["entries"]) == 1, "the copy is not on today's board")


def start_cluster(processes):
    ports = []
    while len(ports) < 3:
        port = free_port(also_bus=True)
        if port not in ports:
            ports.append(port)
    for port in ports:
        start_redis(processes, port, "--cluster-enabled", "yes", "--cluster-config-file",
                    os.path.join(processes.folder, "nodes-%d.conf" % port), "--cluster-node-timeout", "5000")
    created = subprocess.run(["redis-cli", "--cluster", "create", *["127.0.0.1:%d" % p for p in ports],
                              "--cluster-replicas", "0", "--cluster-yes"], capture_output=True, text=True, timeout=60)
    check(created.returncode == 0, "the cluster was not made: %s" % created.stdout[-500:])
    for _ in range(200):
        if all("cluster_state:ok" in redis_cli(p, "CLUSTER", "INFO") for p in ports):
            return ports
        time.sleep(0.1)
    raise Failure("the cluster did not settle")


def slot_of(key):
    return int(redis_cli(PORTS[0], "CLUSTER", "KEYSLOT", key).strip())


def owner_of(slot, ports):
    for port in ports:
        for line in redis_cli(port, "CLUSTER", "NODES").splitlines():
            fields = line.split()
            if "myself" in fields[2]:
                for span in fields[8:]:
                    low, _, high = span.partition("-")
                    if low.isdigit() and int(low) <= slot <= int(high or low):
                        return port, fields[0]
    raise Failure("nobody owns slot %d" % slot)


def node_id(port):
    return redis_cli(port, "CLUSTER", "MYID").strip()


def move_slot(slot, source, target, finish=True):
    """Moves a slot's keys from one primary to another as a resharding does; with finish False it
    stops half way (keys moved, the slot still the source's): the source then answers ASK."""
    redis_cli(target, "CLUSTER", "SETSLOT", str(slot), "IMPORTING", node_id(source))
    redis_cli(source, "CLUSTER", "SETSLOT", str(slot), "MIGRATING", node_id(target))
    while True:
        keys = redis_cli(source, "CLUSTER", "GETKEYSINSLOT", str(slot), "100").split()
        if not keys:
            break
        redis_cli(source, "MIGRATE", "127.0.0.1", str(target), "", "0", "5000", "KEYS", *keys)
    if finish:
        for port in (target, source):
            redis_cli(port, "CLUSTER", "SETSLOT", str(slot), "NODE", node_id(target))


PORTS = []


def scenario_cluster(processes):
    """A three-primary Redis Cluster: boards on different primaries; the service follows a board
    moved half way (ASK) and then for good (MOVED)."""
    PORTS[:] = start_cluster(processes)
    store = "redis://" + ",".join("127.0.0.1:%d" % p for p in PORTS[:1])
    service, other = Service(processes, store), Service(processes, "redis://127.0.0.1:%d" % PORTS[2])
    level, seconds = shortest_level()
    maker = RecordMaker(processes, level, seconds)
    players = [service.new_player("P%d" % p) for p in range(3)]
    issued_at = time.time()
    rounds = [service.new_round(secret, level) for secret in players]
    records = [maker.make(r["seed"], pattern=p) for p, r in enumerate(rounds)]
    wait_for_game_time(issued_at, seconds)
    for secret, issued, record in zip(players, rounds, records):
        status, answer = service.result(secret, issued["round"], record)
        check(status == 200, "a result on the cluster: %s %s" % (status, answer))
    expected = sorted((r["result"]["score"] for r in records), reverse=True)
    board_name = "level-%d" % level
    check([e["score"] for e in other.board(board_name, query="?limit=10")["entries"]] == expected, "read on the cluster")

    key = "cb:{b:%s}:z" % board_name
    slot = slot_of(key)
    source, _ = owner_of(slot, PORTS)
    target = next(p for p in PORTS if p != source)
    move_slot(slot, source, target, finish=False)
    check([e["score"] for e in service.board(board_name)["entries"]] == expected, "a board read while its slot moves (ASK)")
    for port in (target, source):
        redis_cli(port, "CLUSTER", "SETSLOT", str(slot), "NODE", node_id(target))
    redis_cli(next(p for p in PORTS if p not in (source, target)), "CLUSTER", "SETSLOT", str(slot), "NODE", node_id(target))
    check([e["score"] for e in service.board(board_name)["entries"]] == expected, "a board read after its slot moved (MOVED)")
    status, watched = service.call("GET", "/api/v1/boards/%s/entries/1/record" % board_name)
    check(status == 200, "the record behind rank 1 on its new primary: %s" % status)


SCENARIOS = {"sqlite": scenario_sqlite, "kill": scenario_kill, "redis-two": scenario_redis_two, "cluster": scenario_cluster}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        print(__doc__)
        return 2
    processes = Processes()
    started = time.time()
    try:
        SCENARIOS[sys.argv[2]](processes)
    except Failure as failure:
        print("FAILED %s: %s" % (sys.argv[2], failure))
        return 1
    finally:
        processes.stop_all()
    print("passed %s in %.0f s" % (sys.argv[2], time.time() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
