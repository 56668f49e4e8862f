// triarea's triangle as an SVG drawing, scaled to fit, each corner labelled
// with its coordinates; y grows upwards, as on paper.

const svgNamespace = 'http://www.w3.org/2000/svg';
const width = 480;
const height = 320;
const margin = 36; // room for the labels above and below the corners

function element(name, attributes, text) {
  const node = document.createElementNS(svgNamespace, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

// Page positions of the corners: one scale for both axes, centred.
function fit(corners) {
  const xs = corners.map(([x]) => x);
  const ys = corners.map(([, y]) => y);
  const [left, bottom] = [Math.min(...xs), Math.min(...ys)];
  const spanX = Math.max(...xs) - left;
  const spanY = Math.max(...ys) - bottom;
  const scale = Math.min(spanX ? (width - 2 * margin) / spanX : Infinity,
    spanY ? (height - 2 * margin) / spanY : Infinity);
  const s = Number.isFinite(scale) ? scale : 1; // all corners at one point
  const offsetX = (width - spanX * s) / 2;
  const offsetY = (height - spanY * s) / 2;
  return corners.map(([x, y]) => [offsetX + (x - left) * s, height - offsetY - (y - bottom) * s]);
}

// An <svg> of the triangle with corners [[x1, y1], [x2, y2], [x3, y3]].
export function drawTriangle(corners, area) {
  const points = fit(corners);
  const centreY = points.reduce((sum, [, y]) => sum + y, 0) / 3;
  const names = corners.map(([x, y]) => `(${x}, ${y})`);
  const svg = element('svg', {
    viewBox: `0 0 ${width} ${height}`,
    role: 'img',
    'aria-label': `The triangle ${names.join(', ')}, area ${area}`,
  });
  svg.append(element('polygon', { points: points.map((point) => point.join(',')).join(' ') }));
  points.forEach(([x, y], i) => {
    // Labels go away from the centre vertically and keep inside horizontally.
    const anchor = x < width / 3 ? 'start' : x > (2 * width) / 3 ? 'end' : 'middle';
    const below = y >= centreY;
    svg.append(element('circle', { cx: x, cy: y, r: 3 }));
    svg.append(element('text', { x, y: below ? y + 20 : y - 10, 'text-anchor': anchor }, names[i]));
  });
  return svg;
}
