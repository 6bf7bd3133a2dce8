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
  // Coins lying near the player are picked up as a player would: for two seconds after a
  // kill the thumb turns to the nearest one within three units (they scatter from the body
  // at random), then goes on, whether or not a wall stood in the way. Only those not ahead
  // of the player: further up the second guard's patrol would see the player.
  let killedAt = -Infinity;
  const nearestCoin = (r) => {
    if (r.gameTime - killedAt > 2) return null;
    let best = null;
    let nearest = 3;
    for (const coin of r.map.coins || []) {
      if (!coin.landed || coin.flying || coin.position[2] > r.player.position[2] + 0.25) continue;
      const distance = Math.hypot(coin.position[0] - r.player.position[0], coin.position[2] - r.player.position[2]);
      if (distance < nearest) [best, nearest] = [coin, distance];
    }
    return best && [best.position[0], best.position[2]];
  };
  const done = await until(
    'the success panel',
    (r) => r.panels.includes('SuccessPanel'),
    async (r) => {
      if (!r.map) return;
      if (r.map.playing)
        await steer(r.player.position, nearestCoin(r) || (r.map.gateOpen ? portal : [0, r.player.position[2] + 3]));
      if (r.map.kills !== kills || r.map.nodeMoney !== money)
        log(`, game time ${r.gameTime.toFixed(1)}: kills ${r.map.kills}, node money ${r.map.nodeMoney}, gate ${r.map.gateOpen ? 'open' : 'shut'}, player at ${r.player.position.map((v) => v.toFixed(1))}`);
      expect(r.map.kills >= kills && r.map.nodeMoney >= money, 'kills and money only rise');
      expect(r.map.kills === r.map.enemies || !r.map.gateOpen, 'the gate opens on the last kill only');
      if (r.map.kills !== kills) killedAt = r.gameTime;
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
  // The thumb does not wait for the patrol's back as the bot does: a shot may hit it.
  expect(done.health > 0, `the player should live through it: health ${done.health}`);
  return done;
}
