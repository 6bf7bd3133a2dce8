// The first node played by a thumb, as the play and save checks of the web build do: the
// page of a fresh profile under --seed 1 (at the HUD), `state()` its Module.stateReport(),
// `until(what, done, seen)` polling it, `expect(ok, text)` failing the check, `log(text)`
// printing a line after the check's clock. Resolves with the report of the success panel.

// The stick held up from the start, as a thumb does: a drag of 62 CSS pixels (120 units
// of the 750-wide screen) up from low in the middle, kept down until the node is over.
const portal = [0, 9];
const topPanel = (report) => (report && report.panels ? report.panels.at(-1) : undefined);
export async function playFirstNodeByThumb({ page, context, state, until, expect, log }) {
  const session = await context.newCDPSession(page);
  const touch = (type, x, y) =>
    session.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  const start = await state();
  expect(start.map && start.map.mapId === 101 && start.map.kills === 0 && start.map.nodeMoney === 0,
    `a fresh profile should start on Map_01 with nothing done: ${JSON.stringify(start.map)}`);
  // The second guard's patrol brings him under the exit in time: the thumb goes down two
  // seconds into the game, as a player looking the map over first does.
  await until('two seconds of play', (r) => r.gameTime >= 2);
  await touch('touchStart', 195, 654);
  for (let i = 1; i <= 6; ++i) {
    await touch('touchMove', 195, 654 - i * 10.4);
    await page.waitForTimeout(30);
  }
  let kills = 0;
  let money = 0;
  // The browser's frame times vary, and so does the path a held stick takes (a knifing
  // turns the player): the thumb keeps the player on the map's middle line, up behind the
  // guards and on to the portal beyond them.
  const steer = async (position, target) => {
    const [dx, dz] = [target[0] - position[0], target[1] - position[2]];
    const length = Math.hypot(dx, dz) || 1;
    await touch('touchMove', 195 + (62 * dx) / length, 654 - (62 * dz) / length);
  };
  const done = await until(
    'the success panel',
    (r) => r.panels.includes('SuccessPanel'),
    async (r) => {
      if (!r.map) return;
      if (r.map.playing) await steer(r.player.position, r.map.gateOpen ? portal : [0, r.player.position[2] + 3]);
      if (r.map.kills !== kills || r.map.nodeMoney !== money)
        log(`, game time ${r.gameTime.toFixed(1)}: kills ${r.map.kills}, node money ${r.map.nodeMoney}, gate ${r.map.gateOpen ? 'open' : 'shut'}, player at ${r.player.position.map((v) => v.toFixed(1))}`);
      expect(r.map.kills >= kills && r.map.nodeMoney >= money, 'kills and money only rise');
      expect(r.map.kills === r.map.enemies || !r.map.gateOpen, 'the gate opens on the last kill only');
      kills = r.map.kills;
      money = r.map.nodeMoney;
    });
  await touch('touchEnd');
  log(`: ${JSON.stringify(done.panels)} at game time ${done.gameTime.toFixed(1)}`);
  expect(topPanel(done) === 'SuccessPanel', `the success panel should be on top: ${JSON.stringify(done.panels)}`);
  expect(done.map.kills === 2 && done.map.enemies === 2, `both guards knifed: ${done.map.kills} of ${done.map.enemies}`);
  expect(done.map.gateOpen && !done.map.playing, 'the gate open and the node over');
  expect(done.map.nodeMoney > 0, 'the coins picked up');
  expect(done.map.nodeScore === 200, `the node's score: ${done.map.nodeScore}`);
  expect(done.health === 10, `no guard got a shot off: health ${done.health}`);
  return done;
}
