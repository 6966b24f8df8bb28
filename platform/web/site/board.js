// The board view: the platform's own sheet over the game (outside its canvas), opened by the
// game's leaderboard button once its report went to the score service. It shows the best-level
// board, the level's board and today's board, the player's rank and name (editable), "Watch" on
// every entry (the game page plays that round's record again) and today's round to play.
// Back (the button, the back gesture, Escape) closes it. Loaded before page.js, so that its
// handlers of back and Escape come first while it is open.
'use strict';
(function () {
  const playerKey = 'candy-harvest-score-player.json';
  const gamePage = !!document.getElementById('canvas');
  const query = new URLSearchParams(location.search);
  let root = null;
  let chosen = 'best';
  let level = 1;
  let today = null;  // {level, day, ...} from the service

  function player() {
    try {
      const kept = JSON.parse(localStorage.getItem(playerKey) || 'null');
      return kept && kept.player && kept.secret ? kept : null;
    } catch (error) {
      return null;
    }
  }

  // One call of the service's API; resolves with the answer's JSON, rejects with its error line.
  function api(method, path, body) {
    const headers = { 'Content-Type': 'application/json' };
    const me = player();
    if (me) headers['Authorization'] = 'Bearer ' + me.secret;
    return fetch(path, { method: method, headers: headers, cache: 'no-store', credentials: 'omit',
                         body: body === undefined ? undefined : JSON.stringify(body) })
      .then(function (response) {
        return response.text().then(function (text) {
          let json = null;
          try { json = JSON.parse(text); } catch (error) { /* not the service's answer */ }
          if (!response.ok) throw new Error((json && json.error) || ('the service answered ' + response.status));
          return json;
        });
      });
  }

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;  // names are text, never markup
    return made;
  }

  function build() {
    // The view's style comes with its first opening: the game's first picture never waits for it.
    if (!document.querySelector('link[href="board.css"]')) {
      const style = element('link');
      style.rel = 'stylesheet';
      style.href = 'board.css';
      document.head.append(style);
    }
    root = element('div');
    root.id = 'board';
    root.hidden = true;  // until its style has come; then the style shows it while open
    root.setAttribute('role', 'dialog');
    root.setAttribute('aria-label', 'Leaderboards');
    const header = element('header');
    const back = element('button', 'quiet', 'Back');
    back.id = 'board-back';
    back.addEventListener('click', close);
    header.append(back, element('h1', '', 'Leaderboards'));
    const nav = element('nav');
    [['best', 'Best level'], ['level', 'Level'], ['today', 'Today']].forEach(function (tab) {
      const button = element('button', '', tab[1]);
      button.dataset.board = tab[0];
      button.addEventListener('click', function () { chosen = tab[0]; show(); });
      nav.append(button);
    });
    const me = element('div', 'me');
    const rank = element('span', 'my-rank', '');
    const name = element('input');
    name.id = 'board-name';
    name.maxLength = 24;
    name.setAttribute('aria-label', 'Your name');
    const save = element('button', '', 'Save');
    save.id = 'board-save';
    save.addEventListener('click', rename);
    me.append(rank, name, save);
    const todayLine = element('div', 'today');
    const todayText = element('span', '', '');
    const play = element('button', '', 'Play');
    play.id = 'board-play-today';
    play.addEventListener('click', playToday);
    todayLine.append(todayText, play);
    root.append(header, nav, me, todayLine, element('div', 'note'), element('ol'));
    // The page keeps touches from scrolling anything; the list scrolls.
    root.addEventListener('touchmove', function (event) { event.stopPropagation(); }, { passive: true });
    document.body.append(root);
  }

  function boardName() {
    if (chosen === 'level') return 'level-' + level;
    return chosen;
  }

  function note(text) { root.querySelector('.note').textContent = text; }

  function show() {
    root.querySelectorAll('nav button').forEach(function (button) {
      button.classList.toggle('chosen', button.dataset.board === chosen);
      if (button.dataset.board === 'level') button.textContent = 'Level ' + level;
    });
    const me = player();
    root.querySelector('.me').style.display = me ? 'flex' : 'none';
    if (me && document.activeElement !== root.querySelector('#board-name')) root.querySelector('#board-name').value = me.name || '';
    const name = boardName();
    note('');
    const list = root.querySelector('ol');
    api('GET', '/api/v1/boards/' + name + '?limit=50' + (me ? '&around=me' : ''))
      .then(function (page) {
        if (name !== boardName()) return;  // another board was chosen meanwhile
        list.replaceChildren();
        page.entries.forEach(function (entry) { list.append(row(name, entry, page.me)); });
        if (!page.entries.length) note('No one on this board yet.');
        root.querySelector('.my-rank').textContent = page.me ? 'You: #' + page.me.rank : 'You: not ranked';
      })
      .catch(function (error) { list.replaceChildren(); note('Board not available: ' + error.message); });
    api('GET', '/api/v1/today').then(function (answer) {
      today = answer;
      root.querySelector('.today span').textContent = "Today's round: level " + answer.level;
    }).catch(function () { today = null; root.querySelector('.today span').textContent = ''; });
  }

  function row(board, entry, mine) {
    const item = element('li', mine && mine.rank === entry.rank ? 'mine' : '');
    const watch = element('button', 'quiet', 'Watch');
    watch.dataset.rank = entry.rank;
    watch.addEventListener('click', function () { watchEntry(board, entry.rank); });
    item.append(element('span', 'rank', String(entry.rank)), element('span', 'name', entry.name),
                element('span', 'score', String(entry.score)), watch);
    item.dataset.rank = entry.rank;
    // The best-level board holds levels, not rounds: there is no round to watch.
    if (board === 'best') watch.remove();
    return item;
  }

  function rename() {
    const name = root.querySelector('#board-name').value.trim();
    api('PUT', '/api/v1/players/me', { name: name }).then(function (answer) {
      const kept = player();
      kept.name = answer.name;
      localStorage.setItem(playerKey, JSON.stringify(kept));
      note('Saved.');
      show();
    }).catch(function (error) { note('Not saved: ' + error.message); });
  }

  // Watching and today's round start the game page afresh, which plays the round.
  function watchEntry(board, rank) {
    location.assign(gameAddress('watch=' + encodeURIComponent(board + ':' + rank)));
  }

  function playToday() {
    if (!today) return;
    if (gamePage && window.Module && Module._candy_play_today && window.candy.state()) {
      close();
      Module._candy_play_today(today.level);
      return;
    }
    location.assign(gameAddress('today'));
  }

  function gameAddress(what) {
    return location.pathname.replace(/[^/]*$/, '') + '?' + what;
  }

  function open(levelShown) {
    if (!root) build();
    level = levelShown > 0 ? levelShown : 1;
    chosen = 'best';
    root.classList.add('open');
    show();
  }

  function close() {
    if (!root || !root.classList.contains('open')) return false;
    root.classList.remove('open');
    if (!gamePage) {
      // The view alone in a browser tab: back leaves it.
      if (history.length > 1) history.back();
      else window.close();
    }
    return true;
  }

  function isOpen() { return !!root && root.classList.contains('open'); }

  // Back closes the view; the game never sees it.
  window.addEventListener('popstate', function (event) {
    if (!gamePage || !isOpen()) return;
    event.stopImmediatePropagation();
    history.pushState({ candy: 'game' }, '');
    close();
  });
  window.addEventListener('keydown', function (event) {
    if (!isOpen()) return;
    if (event.key === 'Escape') { close(); event.preventDefault(); }
    // Typing a name belongs to the view, not to the game.
    event.stopImmediatePropagation();
  }, true);

  // The game page's start-up: ?watch=BOARD:RANK fetches that round's record for the game
  // (--watch), ?today starts today's round once the game runs.
  function gameArguments() { return query.has('watch') ? ['--watch', '/tmp/watched-round.json'] : []; }
  function beforeGame() {
    if (!query.has('watch')) return;
    const asked = query.get('watch').split(':');
    Module.addRunDependency('watched-round');
    api('GET', '/api/v1/boards/' + encodeURIComponent(asked[0]) + '/entries/' + encodeURIComponent(asked[1]) + '/record')
      .then(function (record) { FS.writeFile('/tmp/watched-round.json', JSON.stringify(record)); })
      .catch(function (error) {
        console.warn('candy: no record to watch', error);
        FS.writeFile('/tmp/watched-round.json', '');
      })
      .finally(function () { Module.removeRunDependency('watched-round'); });
  }
  function afterStart() {
    if (!query.has('today')) return;
    const started = setInterval(function () {
      if (!window.candy || !window.candy.state()) return;
      clearInterval(started);
      api('GET', '/api/v1/today').then(function (answer) { Module._candy_play_today(answer.level); })
        .catch(function (error) { console.warn("candy: no round today", error); });
    }, 100);
  }

  window.candyBoard = Object.freeze({
    open: open, close: close, isOpen: isOpen,
    gameArguments: gameArguments, beforeGame: beforeGame, afterStart: afterStart,
  });
  if (!gamePage) {
    // The service's own page (board.html): the view alone, for the desktop game's browser.
    window.addEventListener('DOMContentLoaded', function () { open(Number(query.get('level')) || 1); });
  }
})();
