// Copying exact text, CR LF and all, from a button: `text` is a string or
// a promise of one (handed to the clipboard at once, so that the click still
// counts when it arrives). `confirm` is a live region beside the button,
// which says how it went.
export async function copy(text, confirm) {
  let copied;
  try {
    const blob = Promise.resolve(text).then((value) => new Blob([value], { type: 'text/plain' }));
    await navigator.clipboard.write([new ClipboardItem({ 'text/plain': blob })]);
    copied = true;
  } catch {
    // No clipboard API (a page not served over HTTPS or from localhost): the
    // copy command, whose event takes the text as it is.
    const value = await text;
    copied = false;
    const take = (event) => {
      event.clipboardData.setData('text/plain', value);
      event.preventDefault();
      copied = true;
    };
    document.addEventListener('copy', take, { once: true });
    document.execCommand('copy');
    document.removeEventListener('copy', take);
  }
  confirm.textContent = copied ? 'Copied.' : 'Not copied: the browser did not allow it.';
  clearTimeout(confirm.timer);
  confirm.timer = setTimeout(() => {
    confirm.textContent = '';
  }, 4000);
}
