// remark's settings for the link check: every relative link and every
// heading's anchor that a Markdown file names must resolve, in this
// repository (remark-validate-links).
import remarkValidateLinks from 'remark-validate-links';

export default {
  plugins: [[remarkValidateLinks, { repository: false }]],
};
