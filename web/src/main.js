// Entry point: loads the page's code with the library, and says so in the
// status if the library cannot be loaded.

import './style.css';

try {
  await import('./page.js');
} catch (error) {
  document.getElementById('sentence').textContent = `The estimate could not be loaded (${error.message}). Reload the page to try again.`;
  throw error;
}
